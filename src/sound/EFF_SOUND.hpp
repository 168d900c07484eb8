#pragma once
// The three effect clips of the sound player, in the order of its clip list m_eff.
#include <cstdint>

enum class EFF_SOUND : int32_t {
    EAT = 0,    // a ball collects a coin or an extra ball
    END = 1,    // the game is over
    GACHA = 2,  // a background is bought, a drawn ball is revealed
};

inline constexpr int EFF_SOUND_COUNT = 3;
