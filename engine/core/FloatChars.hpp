#pragma once
// Float text of the save file, the same bytes on every build: the shortest scientific digits that
// read back to the same float (as std::to_chars gives them) and the strict decimal reading of
// std::from_chars. A standard library without the float forms of to_chars and from_chars
// (emscripten's libc++) gets the portable versions, which give the same results: correctly
// rounded printf and strtof digits, searched for the shortest form that reads back, and a strict
// decimal grammar in front of strtof.
#include <optional>
#include <string>
#include <string_view>

class FloatChars {
public:
    // "d.ddde+XX" for a finite value greater than zero.
    static std::string Scientific(float value);
    // The longest prefix of `text` in the decimal form "[-]digits[.digits][(e|E)[+|-]digits]"
    // (at least one mantissa digit; an exponent without digits is not part of the prefix), read
    // correctly rounded. Nothing when no such prefix starts the text or the value rounds to
    // infinity; a value too small for a float reads as the nearest one, a subnormal or zero.
    // `used` is the prefix's length. (The standard reading also takes "inf" and "nan"; callers that want the
    // decimal form alone check the characters first.)
    static std::optional<float> Parse(std::string_view text, size_t& used);

    // The exact hexadecimal form of std::to_chars(..., chars_format::hex): "1.8p+0", "-0p+0",
    // subnormals as "0.000002p-126"; and its reading, "[-]hexdigits[.hexdigits][p[+|-]digits]"
    // (no "0x"), nothing when out of range (it rounds to infinity, or a non-zero value to zero:
    // the exact form is written only from floats, so either means a damaged text).
    static std::string Hex(float value);
    static std::optional<float> ParseHex(std::string_view text, size_t& used);

    // The portable versions, built everywhere so they can be compared with the standard ones.
    static std::string ScientificPortable(float value);
    static std::optional<float> ParsePortable(std::string_view text, size_t& used);
    static std::string HexPortable(float value);
    static std::optional<float> ParseHexPortable(std::string_view text, size_t& used);
};
