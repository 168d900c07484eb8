#pragma once
// Game-wide constants.
#include <cstdint>
#include <string_view>

#include "src/framework/Singleton.hpp"

class GameDefine : public Singleton<GameDefine> {
    ZB_COMPONENT(GameDefine)
public:
    // Ball skins the shop offers (table rows 1..23).
    static constexpr int32_t MAX_BALL_COUNT = 23;
    // Shown on the title screen.
    static constexpr std::string_view GAME_VER = "1.0.3";
    // Backgrounds the shop offers (table rows 1..29).
    static constexpr int32_t MAX_BG_COUNT = 29;
};
