#pragma once
// libpng, opened when first called (see LazyLibrary): the sprite sheet's band reader (PngRows)
// uses it directly; SDL_image brings its own copy of the same library.
#include "engine/core/LazyLibrary.hpp"

namespace zb {

class PngLibrary {
public:
    static LazyLibrary& Get();
};

}  // namespace zb
