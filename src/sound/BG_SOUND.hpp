#pragma once
// The music pieces the sound player can be asked for; the game has one.
#include <cstdint>

enum class BG_SOUND : int32_t {
    NOMAL = 0,
};
