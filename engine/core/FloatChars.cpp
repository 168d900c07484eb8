#include "engine/core/FloatChars.hpp"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ZIMBAL_STD_FLOAT_CHARS 1
#else
#define ZIMBAL_STD_FLOAT_CHARS 0
#endif

namespace {

// strtof of exactly these characters (they need not end in a NUL).
float ReadFloat(std::string_view text)
{
    std::string copy(text);
    return std::strtof(copy.c_str(), nullptr);
}

// digits x 10^(exponent - digits + 1) as "d.ddde+XX".
std::string ScientificText(const std::string& digits, int exponent)
{
    std::string out(1, digits[0]);
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (e.size() < 2) e.insert(0, 1, '0');
    return out + e;
}

// Adds delta (+1 or -1) to a decimal digit string of fixed length, carrying into the exponent
// when it becomes "100..0" or "099..9"; false when the digit count would change otherwise.
bool Step(std::string& digits, int& exponent, int delta)
{
    std::string d = digits;
    int i = static_cast<int>(d.size()) - 1;
    if (delta > 0) {
        while (i >= 0 && d[size_t(i)] == '9') d[size_t(i--)] = '0';
        if (i < 0) {
            d.insert(d.begin(), '1');
            d.pop_back();
            ++exponent;
        } else {
            ++d[size_t(i)];
        }
    } else {
        while (i >= 0 && d[size_t(i)] == '0') d[size_t(i--)] = '9';
        if (i < 0) return false;
        --d[size_t(i)];
        if (d[0] == '0') {
            // Below a power of ten the same number of digits steps ten times finer: the
            // neighbour under 1.000e+05 is 9.999e+04.
            d.erase(d.begin());
            d.push_back('9');
            --exponent;
        }
    }
    digits = d;
    return true;
}

}  // namespace

std::string FloatChars::ScientificPortable(float value)
{
    // A float needs at most 9 significant digits to read back. At each length the correctly
    // rounded digits are the closest candidate; when they do not read back, the one neighbour on
    // the side where the float's rounding interval is wider (next to a power of two) still may.
    for (int precision = 1; precision <= 9; ++precision) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        std::string_view text(buffer);
        size_t ePos = text.find('e');
        std::string digits;
        for (char c : text.substr(0, ePos))
            if (c != '.') digits.push_back(c);
        int exponent = std::atoi(buffer + ePos + 1);
        if (ReadFloat(text) == value) return ScientificText(digits, exponent);
        for (int delta : {-1, 1}) {
            std::string d = digits;
            int e = exponent;
            if (!Step(d, e, delta)) continue;
            if (ReadFloat(d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(e)) == value)
                return ScientificText(d, e);
        }
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.8e", static_cast<double>(value));
    return buffer;
}

std::optional<float> FloatChars::ParsePortable(std::string_view text, size_t& used)
{
    size_t i = 0;
    const size_t n = text.size();
    auto isDigit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    if (i < n && text[i] == '-') ++i;
    size_t mantissaDigits = 0;
    while (isDigit(i)) ++i, ++mantissaDigits;
    if (i < n && text[i] == '.') {
        ++i;
        while (isDigit(i)) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (isDigit(k)) {
            while (isDigit(k)) ++k;
            i = k;
        }
    }
    // strtof rounds a value below the smallest float to the nearest one there is: a subnormal or
    // zero of the same sign.
    const float value = ReadFloat(text.substr(0, i));
    if (value == HUGE_VALF || value == -HUGE_VALF) return std::nullopt;
    used = i;
    return value;
}

std::string FloatChars::HexPortable(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::string sign = (bits >> 31) ? "-" : "";
    const uint32_t exponent = (bits >> 23) & 0xFF, mantissa = bits & 0x7FFFFF;
    if (exponent == 0) {
        // Zero and the subnormals keep the smallest normal exponent: 0.xxxxxx p-126.
        if (mantissa == 0) return sign + "0p+0";
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(mantissa << 1));
        std::string d(digits);
        while (d.back() == '0') d.pop_back();
        return sign + "0." + d + "p-126";
    }
    // A normal float is a normal double with the same digits: printf's %a without its "0x".
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value < 0 ? -value : value));
    return sign + std::string(buffer + 2);
}

std::optional<float> FloatChars::ParseHexPortable(std::string_view text, size_t& used)
{
    size_t i = 0;
    const size_t n = text.size();
    auto isHex = [&](size_t k) { return k < n && std::isxdigit(static_cast<unsigned char>(text[k])); };
    auto isDigit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    bool negative = false;
    if (i < n && text[i] == '-') negative = true, ++i;
    const size_t start = i;
    size_t digits = 0;
    bool nonZero = false;
    while (isHex(i)) nonZero |= text[i] != '0', ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (isHex(i)) nonZero |= text[i] != '0', ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (text[i] == 'p' || text[i] == 'P')) {
        size_t k = i + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (isDigit(k)) {
            while (isDigit(k)) ++k;
            i = k;
        }
    }
    const float magnitude = ReadFloat("0x" + std::string(text.substr(start, i - start)));
    if (magnitude == HUGE_VALF || (magnitude == 0 && nonZero)) return std::nullopt;
    used = i;
    return negative ? -magnitude : magnitude;
}

#if ZIMBAL_STD_FLOAT_CHARS
namespace {
std::string Write(float value, std::chars_format format)
{
    char buffer[48];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

std::optional<float> Read(std::string_view text, size_t& used, std::chars_format format)
{
    float value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (ec != std::errc()) return std::nullopt;
    used = static_cast<size_t>(ptr - text.data());
    return value;
}
}  // namespace
#endif

// The standard library's conversions where it has them for floats; the portable ones, which
// write and read exactly the same text, where it does not (the web build's libc++).
std::string FloatChars::Hex(float value)
{
#if ZIMBAL_STD_FLOAT_CHARS
    return Write(value, std::chars_format::hex);
#else
    return HexPortable(value);
#endif
}

std::optional<float> FloatChars::ParseHex(std::string_view text, size_t& used)
{
#if ZIMBAL_STD_FLOAT_CHARS
    return Read(text, used, std::chars_format::hex);
#else
    return ParseHexPortable(text, used);
#endif
}

std::string FloatChars::Scientific(float value)
{
#if ZIMBAL_STD_FLOAT_CHARS
    return Write(value, std::chars_format::scientific);
#else
    return ScientificPortable(value);
#endif
}

std::optional<float> FloatChars::Parse(std::string_view text, size_t& used)
{
#if ZIMBAL_STD_FLOAT_CHARS
    float value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars refuses underflow and overflow alike; strtof tells them apart and rounds an
        // underflow to the nearest float, as a value that is merely tiny should read.
        const float nearest = ReadFloat(text.substr(0, static_cast<size_t>(ptr - text.data())));
        if (nearest == HUGE_VALF || nearest == -HUGE_VALF) return std::nullopt;
        used = static_cast<size_t>(ptr - text.data());
        return nearest;
    }
    if (ec != std::errc()) return std::nullopt;
    used = static_cast<size_t>(ptr - text.data());
    return value;
#else
    return ParsePortable(text, used);
#endif
}
