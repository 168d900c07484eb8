/*
 * Trims UTF-8 text and reads hexadecimal numbers from it. Trim strips one character per round,
 * front first and then back, with the byte length coming from the two helpers; ParseHex trims
 * before it goes through the digits.
 */
#include "src/uieff/UIEffText.hpp"

namespace UIEffText {

namespace {
// The length of the white space character at the front of text, or 0.
size_t SpaceAtFront(std::string_view t)
{
    if (t.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(t[0]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (t.substr(0, 2) == "\xC2\xA0") return 2;
    if (t.substr(0, 3) == "\xE3\x80\x80") return 3;
    return 0;
}
size_t SpaceAtBack(std::string_view t)
{
    if (t.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(t.back());
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    // C2 and E3 are lead bytes in UTF-8, so a match here is a whole space and not the tail of
    // another character.
    if (t.size() >= 2 && t.substr(t.size() - 2) == "\xC2\xA0") return 2;
    if (t.size() >= 3 && t.substr(t.size() - 3) == "\xE3\x80\x80") return 3;
    return 0;
}
}  // namespace

std::string_view Trim(std::string_view text)
{
    while (size_t n = SpaceAtFront(text)) text.remove_prefix(n);
    while (size_t n = SpaceAtBack(text)) text.remove_suffix(n);
    return text;
}

std::optional<uint32_t> ParseHex(std::string_view text)
{
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Checked after each digit, so value stays below 2^36 and cannot wrap. Leading zeros cost
        // nothing: 0000000001 is 1, while 100000000 is refused at its ninth digit.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace UIEffText
