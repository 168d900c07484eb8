// The game's trigonometry gives one result on every build: the digests of a sweep of arguments
// are pinned (written down from the desktop build; the web build runs this test too), the float
// forms are the correctly rounded values wherever a long double reference can tell, and the
// special arguments give what IEEE 754 asks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/Trig.hpp"

using zb::Trig;

namespace {

uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Arguments from -8 to 8 a little over 1/1000 apart, and far ones: every quadrant, both signs.
template <class F>
void Sweep(F&& f)
{
    for (int i = -8000; i <= 8000; ++i) f(static_cast<float>(i) * 0.0010009765625f);
    float x = 10;
    for (int i = 0; i < 37; ++i, x *= 1.37f) {  // 10 up to 8.4e5
        f(x);
        f(-x);
    }
}

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
};

TEST(TrigTest, GivesTheSameBitsOnEveryBuild)
{
    Digest sinCos, atan2, floats;
    Sweep([&](float x) {
        double s, c;
        Trig::SinCos(static_cast<double>(x), s, c);
        sinCos.Add(Bits(s));
        sinCos.Add(Bits(c));
        atan2.Add(Bits(Trig::Atan2(static_cast<double>(x), 0.75)));
        atan2.Add(Bits(Trig::Atan2(-0.75, static_cast<double>(x))));
        floats.Add(Bits(Trig::Sin(x)));
        floats.Add(Bits(Trig::Cos(x)));
        floats.Add(Bits(Trig::Atan2(x, -1.5f)));
    });
    EXPECT_EQ(sinCos.h, 0x6fc4c388ea02523bull) << std::hex << sinCos.h;
    EXPECT_EQ(atan2.h, 0x550caf8bc57f32e0ull) << std::hex << atan2.h;
    EXPECT_EQ(floats.h, 0x18eaf49c86b82b80ull) << std::hex << floats.h;
}

TEST(TrigTest, FloatFormsAreCorrectlyRounded)
{
    // A long double holds enough digits more than a float that its result, rounded to float, is
    // the correctly rounded value except in ties closer than it can see (none in this sweep).
    int wrong = 0;
    float first = 0;
    Sweep([&](float x) {
        const long double lx = x, other = 0.6f;  // the float nearest 0.6, exactly
        const bool ok = Trig::Sin(x) == static_cast<float>(std::sin(lx)) &&
                        Trig::Cos(x) == static_cast<float>(std::cos(lx)) &&
                        Trig::Atan2(x, 0.6f) == static_cast<float>(std::atan2(lx, other)) &&
                        Trig::Atan2(-1.25f, x) == static_cast<float>(std::atan2(-1.25L, lx));
        if (!ok && wrong++ == 0) first = x;
    });
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

TEST(TrigTest, DoubleFormsAreWithinTwoUnitsInTheLastPlace)
{
    double worst = 0;
    Sweep([&](float f) {
        const double x = f;
        const long double lx = x;
        const double sinScale = std::fmax(std::fabs(std::sin(x)), 1e-3);
        worst = std::fmax(worst, std::fabs(static_cast<double>(Trig::Sin(x) - std::sin(lx))) / sinScale);
        worst = std::fmax(worst, std::fabs(static_cast<double>(Trig::Cos(x) - std::cos(lx))));
        worst = std::fmax(worst, std::fabs(static_cast<double>(Trig::Atan2(x, 0.3) - std::atan2(lx, 0.3L))));
    });
    EXPECT_LT(worst, 4.5e-16);
    for (double x : {-1.0, -0.999, -0.5, 0.0, 1e-9, 0.3, 0.7071067811865476, 0.99999, 1.0})
        EXPECT_NEAR(Trig::Asin(x), std::asin(static_cast<long double>(x)), 4.5e-16) << x;
}

TEST(TrigTest, SpecialArgumentsFollowIeee)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = Trig::PI;
    struct Case {
        double y, x, want;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},      {-0.0, 0.0, -0.0},  {0.0, -0.0, pi},       {-0.0, -0.0, -pi},  {0.0, -2.0, pi},
        {-0.0, -2.0, -pi},    {3.0, 0.0, pi / 2}, {-3.0, -0.0, -pi / 2}, {inf, inf, pi / 4}, {inf, -inf, 3 * pi / 4},
        {-inf, 5.0, -pi / 2}, {5.0, -inf, pi},    {-5.0, inf, -0.0},     {1.0, 1.0, pi / 4}, {-1.0, -1.0, -3 * pi / 4},
    };
    for (const Case& c : cases) {
        const double got = Trig::Atan2(c.y, c.x);
        EXPECT_EQ(got, c.want) << "atan2(" << c.y << ", " << c.x << ")";
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << "atan2(" << c.y << ", " << c.x << ")";
    }
    EXPECT_TRUE(std::isnan(Trig::Atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(Trig::Atan2(1.0, nan)));
    for (double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(Trig::Sin(x))) << x;
        EXPECT_TRUE(std::isnan(Trig::Cos(x))) << x;
    }
    EXPECT_TRUE(std::isnan(Trig::Asin(1.5)));
    EXPECT_EQ(Trig::Sin(0.0f), 0.0f);
    EXPECT_TRUE(std::signbit(Trig::Sin(-0.0f)));
    EXPECT_EQ(Trig::Cos(0.0f), 1.0f);
}

}  // namespace
