#pragma once
// The music pieces the sound player can be asked for: the game's loop and the title's.
#include <cstdint>

enum class BG_SOUND : int32_t {
    NOMAL = 0,
    TITLE = 1,
};
