/*
 * Parses six hex digits into an opaque colour, so "FF0000" gives red 1, green 0, blue 0.
 */
#include "engine/core/Math.hpp"

namespace zb {

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::FromHex(const char* six, Color& out)
{
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = HexDigit(six[i]);
        // A short string's terminator also fails here, leaving out untouched.
        if (v[i] < 0) return false;
    }
    out = {(v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f, 1.0f};
    return true;
}

}  // namespace zb
