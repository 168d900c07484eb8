#pragma once
// TrueType fonts of the assets folder (fonts/<name>.ttf), each file read once into memory and
// opened from there once per pixel size. Works
// without a window: measuring text needs only SDL_ttf. A font that cannot be opened is logged
// once and reads as nothing.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

// SDL_ttf's own name for its font type, declared here so that callers need not include SDL_ttf.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier)

namespace zb {

class FontCache {
public:
    // The font at a pixel size (1..512), or nothing.
    static TTF_Font* Get(const std::string& font, int pixelSize);
    // Width and height in pixels of text without markup; lines split at '\n'. Zero when the font
    // is missing.
    static Vector2 Measure(const std::string& font, int pixelSize, std::string_view plainText);
    // True when the font has a glyph for every character of the UTF-8 text (false when the font
    // is missing); a text in another script can then be given a font that has it.
    static bool HasGlyphs(const std::string& font, int pixelSize, std::string_view utf8);
    // Closes every font (before SDL_ttf shuts down; fonts reopen on demand).
    static void Clear();
};

}  // namespace zb
