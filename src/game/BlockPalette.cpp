#include "src/game/BlockPalette.hpp"

namespace {
constexpr zb::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
constexpr zb::Color WHITE = Rgb(255, 255, 255);
constexpr zb::Color INK = Rgb(20, 26, 51);
}  // namespace

const std::array<BlockPalette::Look, 6>& BlockPalette::Looks()
{
    static const std::array<Look, 6> looks = {{
        {"box5", Rgb(0xF2, 0x0C, 0xCB), WHITE, "mark_circle"},
        {"box4", Rgb(0x58, 0x0C, 0xF2), WHITE, "mark_triangle"},
        {"box3", Rgb(0x76, 0x8C, 0x07), WHITE, "mark_square"},
        {"box2", Rgb(0x85, 0xF2, 0xBB), INK, "mark_diamond"},
        {"box", Rgb(0xF2, 0xF2, 0x48), INK, "mark_bar"},
        {"box11", Rgb(0x8C, 0x4D, 0x4D), WHITE, "mark_star"},
    }};
    return looks;
}

std::optional<BlockPalette::Look> BlockPalette::Of(std::string_view normalSprite)
{
    for (const Look& look : Looks())
        if (look.normalSprite == normalSprite) return look;
    return std::nullopt;
}

zb::Color BlockPalette::NormalColour(std::string_view normalSprite)
{
    struct Entry {
        std::string_view sprite;
        zb::Color colour;
    };
    // The faces' own colours (assets/art/SPRITES.md).
    static constexpr Entry COLOURS[] = {
        {"box5", {1.0f, 0.294f, 0.361f, 1}},   {"box4", {1.0f, 0.624f, 0.110f, 1}},
        {"box3", {0.204f, 0.780f, 0.349f, 1}}, {"box2", {0.184f, 0.549f, 1.0f, 1}},
        {"box", {0.56f, 0.60f, 0.68f, 1}},     {"box11", {0.557f, 0.212f, 0.878f, 1}},
    };
    for (const Entry& e : COLOURS)
        if (e.sprite == normalSprite) return e.colour;
    return zb::Color::White();
}
