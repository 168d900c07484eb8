#pragma once
// Text forms of the values of the XML serialiser the game's files use (the save file, the effect
// scripts), as the game's own phone build writes and reads them, so files move both ways.
//
// Writing: integers in decimal; bools "true"/"false"; floats in the shortest digits that read
// back to the same float, positional while the decimal exponent stays within -4 < e <= max(9,
// digits), else "d.dddE+XX" (sign always, at least two exponent digits); "INF", "-INF", "NaN";
// negative zero as "-0".
// Reading is strict: XML white space around the value is allowed, anything else that is not
// exactly one value of the type (trailing text, an empty value, out of range) is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class XmlText {
public:
    static std::string FormatFloat(float value);
    static std::string FormatInt(int32_t value);
    static std::string_view FormatBool(bool value) { return value ? "true" : "false"; }

    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<int32_t> ParseInt(std::string_view text);
    // "true" or "1", "false" or "0".
    static std::optional<bool> ParseBool(std::string_view text);

    // Without leading and trailing XML white space (space, tab, CR, LF).
    static std::string_view Trim(std::string_view text);
};
