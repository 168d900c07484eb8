// The save file's float text must be the same bytes on every build of the game. Where the
// standard library has float to_chars/from_chars the portable forms are checked against it over
// every class of float; everywhere (the web build has only the portable forms) they are checked
// against digits and a digest that the standard library produced.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FloatChars.hpp"

namespace {

float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Every class of positive finite float: the smallest subnormals and the largest, a sweep through
// the subnormals, each power of two with its neighbours (where the rounding interval is
// lopsided), FLT_MIN and FLT_MAX with theirs, and a stride through the whole range.
std::vector<float> Samples()
{
    std::vector<float> out;
    for (uint32_t b = 1; b < 64; ++b) out.push_back(FromBits(b));
    for (uint32_t b = 0x007FFFC0; b <= 0x00800040; ++b) out.push_back(FromBits(b));
    for (uint32_t b = 1; b < 0x00800000; b += 4099) out.push_back(FromBits(b));
    for (uint32_t e = 1; e < 255; ++e)
        for (int d = -3; d <= 3; ++d) {
            uint32_t b = (e << 23) + static_cast<uint32_t>(d);
            if (b > 0 && b < 0x7F800000) out.push_back(FromBits(b));
        }
    for (uint32_t b = 0x7F7FFFF0; b < 0x7F800000; ++b) out.push_back(FromBits(b));
    for (uint32_t b = 0x00800000; b < 0x7F800000; b += 30011) out.push_back(FromBits(b));
    return out;
}

uint64_t Digest(const std::vector<float>& samples)
{
    uint64_t h = 14695981039346656037ULL;
    for (float f : samples)
        for (char c : FloatChars::Scientific(f) + ";") h = (h ^ uint8_t(c)) * 1099511628211ULL;
    return h;
}

// The digest of the samples as std::to_chars writes them (libstdc++ 12).
constexpr uint64_t SAMPLES_DIGEST = 6342801519718510349ULL;

}  // namespace

TEST(FloatChars, ShortestDigitsOfEveryFloatClass)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {FromBits(2), "3e-45"},
        {FromBits(0x007FFFFF), "1.1754942e-38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {FromBits(0x7F7FFFFE), "3.4028233e+38"},
        {1.0f, "1e+00"},
        {std::nextafter(1.0f, 0.0f), "9.9999994e-01"},
        {std::nextafter(1.0f, 2.0f), "1.0000001e+00"},
        {0.1f, "1e-01"},
        {0.3f, "3e-01"},
        {16777216.0f, "1.6777216e+07"},
        {8589934592.0f, "8.589935e+09"},
        {1e10f, "1e+10"},
        {123.456f, "1.23456e+02"},
        {0.33333334f, "3.3333334e-01"},
        {1.2621775e-29f, "1.2621775e-29"},  // 2^-96: the closest digits do not read back, a neighbour does
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatChars::Scientific(c.value), c.text) << c.text;
        EXPECT_EQ(FloatChars::ScientificPortable(c.value), c.text) << c.text;
    }
    EXPECT_EQ(Digest(Samples()), SAMPLES_DIGEST);
}

TEST(FloatChars, ExactHexadecimalFormWrittenAndRead)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.5f, "1.8p+0"},
        {1.0f, "1p+0"},
        {0.1f, "1.99999ap-4"},
        {-2.75f, "-1.6p+1"},
        {0.0f, "0p+0"},
        {-0.0f, "-0p+0"},
        {std::numeric_limits<float>::denorm_min(), "0.000002p-126"},
        {FromBits(3), "0.000006p-126"},
        {1e-40f, "0.022d84p-126"},
        {std::numeric_limits<float>::min(), "1p-126"},
        {std::numeric_limits<float>::max(), "1.fffffep+127"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatChars::Hex(c.value), c.text) << c.text;
        EXPECT_EQ(FloatChars::HexPortable(c.value), c.text) << c.text;
        for (auto parse : {&FloatChars::ParseHex, &FloatChars::ParseHexPortable}) {
            size_t used = 0;
            std::optional<float> back = parse(c.text, used);
            ASSERT_TRUE(back) << c.text;
            EXPECT_EQ(std::signbit(*back), std::signbit(c.value)) << c.text;
            EXPECT_EQ(*back, c.value) << c.text;
            EXPECT_EQ(used, std::string_view(c.text).size()) << c.text;
        }
    }
    struct Bad {
        const char* text;
    };
    for (const Bad& b : {Bad{""}, Bad{"p+0"}, Bad{"."}, Bad{"1p+200"}, Bad{"1p-200"}, Bad{"0x1p+0"}}) {
        size_t used = 0;
        std::optional<float> portable = FloatChars::ParseHexPortable(b.text, used);
        size_t usedStd = 0;
        std::optional<float> standard = FloatChars::ParseHex(b.text, usedStd);
        // "0x1p+0" reads as the 0 in front of the x, as from_chars reads it.
        if (std::string_view(b.text) == "0x1p+0") {
            EXPECT_EQ(portable, 0.0f);
            EXPECT_EQ(used, 1u);
        } else {
            EXPECT_FALSE(portable) << b.text;
            EXPECT_FALSE(standard) << b.text;
        }
    }
}

TEST(FloatChars, ReadingIsStrictAndCorrectlyRounded)
{
    struct Case {
        const char* text;
        std::optional<float> value;
        size_t used;
    };
    const Case cases[] = {
        {"1.5", 1.5f, 3},
        {"-0.25", -0.25f, 5},
        {".5", 0.5f, 2},
        {"5.", 5.0f, 2},
        {"1e", 1.0f, 1},
        {"1e+", 1.0f, 1},
        {"1E5", 1e5f, 3},
        {"1.5e+0000000003", 1500.0f, 15},
        {"1.5.2", 1.5f, 3},
        {"0x10", 0.0f, 1},
        {"0e999999999", 0.0f, 11},
        {"3.4028235e38", std::numeric_limits<float>::max(), 12},
        {"3.40282357e38", {}, 0},  // past the midpoint to the next power of two: infinity
        {"1e39", {}, 0},
        {"1e00999999999999999999", {}, 0},
        {"8e-46", std::numeric_limits<float>::denorm_min(), 5},
        {"7e-46", 0.0f, 5},  // too small even for a subnormal: the nearest float, zero
        {"1e-46", 0.0f, 5},
        {"-1e-46", -0.0f, 6},
        {"1e-00999999999999999999", 0.0f, 23},
        {"-1e39", {}, 0},
        {"1.4e-45", std::numeric_limits<float>::denorm_min(), 7},
        // Exactly halfway between 1 and the next float: to the even one, 1.
        {"1.000000059604644775390625", 1.0f, 26},
        {"1.000000059604644775390626", std::nextafter(1.0f, 2.0f), 26},
        {"123456789012345678901234567890", 1.23456789e29f, 30},
        {".", {}, 0},
        {"", {}, 0},
        {"-", {}, 0},
        {"+1", {}, 0},
        {"e5", {}, 0},
    };
    for (const Case& c : cases) {
        size_t used = 0;
        EXPECT_EQ(FloatChars::ParsePortable(c.text, used), c.value) << '"' << c.text << '"';
        if (c.value) {
            EXPECT_EQ(used, c.used) << '"' << c.text << '"';
        }
        size_t usedStd = 0;
        EXPECT_EQ(FloatChars::Parse(c.text, usedStd), c.value) << '"' << c.text << '"';
        if (c.value) {
            EXPECT_EQ(usedStd, c.used) << '"' << c.text << '"';
        }
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard forms exist, the portable ones match them sample for sample, and every
// sample's text and the exact midpoints to its neighbours read back as the standard reads them.
TEST(FloatChars, PortableFormsMatchTheStandardLibrary)
{
    int mismatches = 0;
    for (float f : Samples()) {
        char buffer[48];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::scientific);
        const std::string expected(buffer, r.ptr);
        if (FloatChars::ScientificPortable(f) != expected && ++mismatches < 10)
            ADD_FAILURE() << expected << " written as " << FloatChars::ScientificPortable(f);
        for (float g : {f, -f}) {
            auto h = std::to_chars(buffer, buffer + sizeof buffer, g, std::chars_format::hex);
            const std::string hex(buffer, h.ptr);
            size_t used = 0;
            std::optional<float> back = FloatChars::ParseHexPortable(hex, used);
            if ((FloatChars::HexPortable(g) != hex || !back || *back != g) && ++mismatches < 10)
                ADD_FAILURE() << hex << " written as " << FloatChars::HexPortable(g);
        }

        // The exact decimal of the midpoint to the next float (a double holds it exactly).
        const double up = (double(f) + double(std::nextafter(f, INFINITY))) / 2;
        char midpoint[80];
        std::snprintf(midpoint, sizeof midpoint, "%.60g", f == std::numeric_limits<float>::max() ? 3.5e38 : up);
        for (const char* text : {expected.c_str(), static_cast<const char*>(midpoint)}) {
            const std::string_view s(text);
            float standard = 0;
            auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), standard);
            size_t used = 0;
            std::optional<float> portable = FloatChars::ParsePortable(s, used);
            // Out of range for from_chars is an overflow (refused) or an underflow (the nearest
            // float), which the standard-based reading works out the same way.
            size_t usedStd = 0;
            const bool same = ec == std::errc() ? portable && *portable == standard && used == size_t(ptr - s.data())
                                                : portable == FloatChars::Parse(s, usedStd);
            if (!same && ++mismatches < 10) ADD_FAILURE() << "\"" << text << "\" read differently";
        }
    }
    EXPECT_EQ(mismatches, 0);
}
#endif
