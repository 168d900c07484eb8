#include "engine/services/DisplayName.hpp"

namespace zb {

namespace {

// Code points that draw nothing or steer the text around them, and spaces other than U+0020.
bool Invisible(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;  // C0 and C1 controls, DEL
    struct Range {
        char32_t first, last;
    };
    static constexpr Range RANGES[] = {
        {0x00a0, 0x00a0},   {0x00ad, 0x00ad},   {0x034f, 0x034f},   {0x061c, 0x061c},    {0x115f, 0x1160},
        {0x1680, 0x1680},   {0x17b4, 0x17b5},   {0x180b, 0x180f},   {0x2000, 0x200f},    {0x2028, 0x202f},
        {0x205f, 0x206f},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},    {0xe000, 0xf8ff},
        {0xfdd0, 0xfdef},   {0xfe00, 0xfe0f},   {0xfeff, 0xfeff},   {0xffa0, 0xffa0},    {0xfff0, 0xfffb},
        {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff}, {0xf0000, 0x10ffff},
    };
    for (const Range& r : RANGES)
        if (c >= r.first && c <= r.last) return true;
    return (c & 0xfffe) == 0xfffe;  // the noncharacters at the end of every plane
}

// Decodes one UTF-8 sequence at s[i]; false for anything but the shortest form of a scalar value.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& out)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        out = b0;
        ++i;
        return true;
    } else if ((b0 & 0xe0) == 0xc0) {
        extra = 1, min = 0x80, out = b0 & 0x1f;
    } else if ((b0 & 0xf0) == 0xe0) {
        extra = 2, min = 0x800, out = b0 & 0x0f;
    } else if ((b0 & 0xf8) == 0xf0) {
        extra = 3, min = 0x10000, out = b0 & 0x07;
    } else {
        return false;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xc0) != 0x80) return false;
        out = (out << 6) | (b & 0x3f);
    }
    if (out < min || out > 0x10ffff || (out >= 0xd800 && out <= 0xdfff)) return false;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

}  // namespace

std::string DisplayNameProblem(std::string_view name)
{
    size_t i = 0;
    int count = 0;
    char32_t previous = 0;
    while (i < name.size()) {
        char32_t c = 0;
        if (!NextCodePoint(name, i, c)) return "the name is not valid UTF-8";
        if (Invisible(c)) return "the name has a control, invisible or formatting character";
        if (c == ' ' && (count == 0 || previous == ' ')) return "the name starts with a space or has two in a row";
        previous = c;
        if (++count > DISPLAY_NAME_MAX_CHARS) return "the name is longer than 16 characters";
    }
    if (count == 0) return "the name is empty";
    if (previous == ' ') return "the name ends with a space";
    return {};
}

}  // namespace zb
