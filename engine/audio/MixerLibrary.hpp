#pragma once
// SDL_mixer (the sound device and its channels), opened when first called: see LazyLibrary.
#include "engine/core/LazyLibrary.hpp"

namespace zb {

class MixerLibrary {
public:
    static LazyLibrary& Get();
};

}  // namespace zb
