#pragma once
// Text rules of the effect scripts' parameters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace UIEffText {

// Without white space at either end (ASCII white space and the Unicode spaces U+00A0, U+3000).
std::string_view Trim(std::string_view text);

// An unsigned 32-bit number written in hexadecimal digits only (no prefix, no sign), white space
// around it allowed: "FF0000FF", " ff ". Nothing for an empty text, another character or more
// than eight significant digits.
std::optional<uint32_t> ParseHex(std::string_view text);

}  // namespace UIEffText
