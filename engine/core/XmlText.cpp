/*
 * Converts integers, floats and bools to and from the text that stands in the XML files. Each
 * parser trims white space first and returns nullopt unless the whole remainder is one value.
 * FormatFloat takes its digits from FloatChars and does the layout itself, choosing between
 * positional and exponent form. The functions share no state, so they can be called in any order.
 */
#include "engine/core/XmlText.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/core/FloatChars.hpp"

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string_view XmlText::Trim(std::string_view text)
{
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string XmlText::FormatInt(int32_t value) { return std::to_string(value); }

std::string XmlText::FormatFloat(float value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // Negative zero compares equal to 0, so only signbit can tell the two apart.
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // The shortest round-trip digits in scientific form: "d.ddde+XX".
    const std::string scientific = FloatChars::Scientific(std::fabs(value));
    std::string_view sci(scientific);
    size_t ePos = sci.find('e');
    std::string digits;
    // Drops the point to leave bare digits: "1.2345e+03" gives "12345" and exponent 3, hence scale
    // 4.
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') digits.push_back(c);
    }
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int digitCount = static_cast<int>(digits.size());
    const int scale = exponent + 1;  // value = 0.DIGITS x 10^scale
    const int maxDigits = digitCount > 9 ? digitCount : 9;

    std::string out = value < 0 ? "-" : "";
    // 1e9 has scale 10, above the limit of 9, and becomes "1E+09"; 1e8 has scale 9 and stays
    // "100000000". At the small end 0.00012 has scale -3 and stays positional, while 0.000012 has
    // scale -4 and becomes "1.2E-05".
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (digitCount > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        std::string expDigits = std::to_string(std::abs(exponent));
        if (expDigits.size() < 2) expDigits.insert(0, 1, '0');
        out += expDigits;
    } else if (scale <= 0) {
        out += "0.";
        // Scale -3 with digits "12" puts three zeros after the point: "0.00012".
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    } else if (scale < digitCount) {
        // Digits "12345" with scale 4 split into "1234.5".
        out.append(digits, 0, static_cast<size_t>(scale));
        out += '.';
        out.append(digits, static_cast<size_t>(scale), std::string::npos);
    } else {
        out += digits;
        // Digits "12" with scale 4 need two zeros to reach the units place: "1200".
        out.append(static_cast<size_t>(scale - digitCount), '0');
    }
    return out;
}

std::optional<float> XmlText::ParseFloat(std::string_view text)
{
    text = Trim(text);
    // These three spellings must match exactly; "+INF" or "inf" falls through to the character
    // check and is refused.
    if (text == "INF") return INFINITY;
    if (text == "-INF") return -INFINITY;
    if (text == "NaN") return NAN;

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Only the plain decimal form: from_chars alone would also take "inf", "nan" and a second sign.
    if (text.front() == '+' || text.front() == '-') return std::nullopt;
    for (char c : text) {
        bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed) return std::nullopt;
    }
    size_t used = 0;
    std::optional<float> value = FloatChars::Parse(text, used);
    // A number followed by anything else leaves used short of the size, so the whole text is
    // refused.
    if (!value || used != text.size()) return std::nullopt;
    // The sign is put back on the float itself, so "-0" keeps its negative zero.
    return negative ? -*value : *value;
}

std::optional<int32_t> XmlText::ParseInt(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so without this digit check "--5" would read as 5.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Parsed as 64 bits so that "-2147483648" is in range while its magnitude alone is not.
    int64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The error code catches magnitudes beyond 64 bits, the pointer catches trailing text as in
    // "12px".
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<bool> XmlText::ParseBool(std::string_view text)
{
    text = Trim(text);
    // Case matters: "True" is refused.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}
