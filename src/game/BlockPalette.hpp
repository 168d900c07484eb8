#pragma once
// The block colours for players with colour blindness. Each state of a solid block (full, four
// states of damage, a new row's harder block) gets a colour chosen to stay apart from the others
// and from the field's navy under protanopia, deuteranopia and tritanopia as well as normal sight
// (at least 35 CIELAB units apart in each of the four), and a shape mark, so no state is told by
// colour alone.
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/Math.hpp"

class BlockPalette {
public:
    struct Look {
        std::string_view normalSprite;  // the sprite of the normal colours ("box5" ... "box", "box11")
        zb::Color fill;                 // the tint of the "cb_box" face
        zb::Color text;                 // the count's colour on it
        std::string_view mark;          // the shape mark's sprite
    };
    static constexpr std::string_view FACE = "cb_box";
    static const std::array<Look, 6>& Looks();
    // The colour-blind look of a block that shows normalSprite in the normal colours.
    static std::optional<Look> Of(std::string_view normalSprite);
    // The main colour of a state's normal sprite (what a break bursts in); white for others.
    static zb::Color NormalColour(std::string_view normalSprite);
};
