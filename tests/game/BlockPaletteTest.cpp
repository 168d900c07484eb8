// The colour-blind block colours stay apart from each other and from the field under the three
// common kinds of colour blindness (simulated with the matrices of Machado, Oliveira and
// Fernandes 2009 at full severity, in linear RGB) and in normal sight, and every state has a shape
// of its own.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

#include "src/game/BlockBase.hpp"
#include "src/game/BlockPalette.hpp"

namespace {
using Mat = std::array<std::array<double, 3>, 3>;
struct Sight {
    const char* name;
    Mat m;
};
const Sight SIGHTS[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIELAB (D65) of a colour as seen with the given sight.
std::array<double, 3> Seen(zb::Color c, const Mat& m)
{
    const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    double rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Apart(zb::Color a, zb::Color b, const Mat& m)
{
    const auto p = Seen(a, m), q = Seen(b, m);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

constexpr double MIN_APART = 35;  // CIELAB units: far more than a glance needs (about 10)
const zb::Color FIELD{20 / 255.0f, 26 / 255.0f, 51 / 255.0f, 1};
}  // namespace

TEST(BlockPalette, StatesStayApartInEverySight)
{
    const auto& looks = BlockPalette::Looks();
    for (const Sight& sight : SIGHTS)
        for (size_t i = 0; i < looks.size(); ++i) {
            EXPECT_GE(Apart(looks[i].fill, FIELD, sight.m), MIN_APART)
                << looks[i].normalSprite << " against the field, " << sight.name;
            // The count stays readable on its face.
            EXPECT_GE(Apart(looks[i].fill, looks[i].text, sight.m), 40) << looks[i].normalSprite << ", " << sight.name;
            for (size_t j = i + 1; j < looks.size(); ++j)
                EXPECT_GE(Apart(looks[i].fill, looks[j].fill, sight.m), MIN_APART)
                    << looks[i].normalSprite << " and " << looks[j].normalSprite << ", " << sight.name;
        }
}

TEST(BlockPalette, EveryStateHasAShapeOfItsOwn)
{
    std::set<std::string> marks;
    for (const auto& look : BlockPalette::Looks()) marks.insert(std::string(look.mark));
    EXPECT_EQ(marks.size(), BlockPalette::Looks().size());
    // Every look a block can take has its colour-blind form.
    for (int count = 0; count <= 10; ++count)
        EXPECT_TRUE(BlockPalette::Of(BlockBase::DamageSprite(count, 10))) << count;
    EXPECT_TRUE(BlockPalette::Of("box11"));
}
