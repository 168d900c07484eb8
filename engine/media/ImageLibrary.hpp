#pragma once
// SDL_image (PNG decoding and encoding), opened when first called: see LazyLibrary.
#include "engine/core/LazyLibrary.hpp"

namespace zb {

class ImageLibrary {
public:
    static LazyLibrary& Get();
};

}  // namespace zb
