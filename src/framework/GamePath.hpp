#pragma once
// Resource folders of the game's pictures.
#include <string_view>

class GamePath {
public:
    // Item icons.
    static constexpr std::string_view RES_ICON = "Texture/item/";
};
