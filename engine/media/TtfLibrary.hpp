#pragma once
// SDL_ttf (fonts and text pictures), opened when first called: see LazyLibrary.
#include "engine/core/LazyLibrary.hpp"

namespace zb {

class TtfLibrary {
public:
    static LazyLibrary& Get();
};

}  // namespace zb
