/*
 * Checks the narrow-phase collision functions against contact times, normals and overlaps worked
 * out by hand. Each table row becomes a test of its own: the sweep rows move a ball against a
 * square box centred on the origin, and the overlap rows compare two boxes given in full. Circle
 * against circle and ray against box are short plain tests. The functions are called directly,
 * with no World, so a failure here lies in the geometry and not in the stepping.
 */
#include "engine/physics/Collision.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace zb::physics;

namespace {

constexpr float HALF_BLOCK = 49.0f;    // a 98-unit block
constexpr float BALL = 12.0f;          // ball radius
constexpr float DIAMOND_HALF = 34.3f;  // a 98-unit block scaled 0.7
// A const and not constexpr, since std::sqrt is not portably a constant expression. CORNER_STOP
// below is computed from it, so this has to stay defined first.
const float ROOT_HALF = std::sqrt(0.5f);

struct SweepCase {
    const char* name;
    Vec2 start;
    Vec2 move;
    float boxAngle;
    float half;
    bool hits;
    // Fraction of the move done at first contact, not a time or a distance. From x = -100 the
    // centre stops at -49 - 12 = -61, which is 39 of 80 units.
    float t;
    // Unit vector from the box towards the ball. Like t, it is compared only in rows that hit.
    Vec2 normal;
};

std::ostream& operator<<(std::ostream& os, const SweepCase& c) { return os << c.name; }

class SweepBoxTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepBoxTest, FirstContactTimeAndNormal)
{
    const SweepCase& c = GetParam();
    const WorldBox box{{0.0f, 0.0f}, Rot::FromAngle(c.boxAngle), {c.half, c.half}};
    SweepHit hit;
    const bool met = SweepCircleBox(c.start, BALL, c.move, box, hit);
    // Fatal on purpose: if the answer is wrong, hit must not be read as though it had been filled.
    ASSERT_EQ(met, c.hits);
    if (c.hits) {
        EXPECT_NEAR(hit.t, c.t, 1e-5f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-5f);
    }
}

// Diamond vertex on the x axis: 34.3 * sqrt(2) from the centre.
const float DIAMOND_TIP = DIAMOND_HALF * std::sqrt(2.0f);
// A ball 20 above the axis meets the upper-left edge (x - y = -tip) at distance 12.
const float DIAMOND_EDGE_X = 20.0f - DIAMOND_TIP - 12.0f * std::sqrt(2.0f);
// The corner hit along the diagonal: the centre stops 12 from the corner (-49, -49).
const float CORNER_STOP = 49.0f + 12.0f * ROOT_HALF;

// The misses pass close by. 61.5 clears 49 + 12 by half a unit, and 38 units of travel end one
// short of the face. GrazingPastCornerMisses comes within about 14.3 of the corner (-49, 49); a
// box merely grown by 12 on each side would report a hit there, so it proves the corners are
// rounded. A ball already touching at -61 hits at t = 0 only when it moves into the face.
INSTANTIATE_TEST_SUITE_P(
    Impacts, SweepBoxTest,
    ::testing::Values(
        SweepCase{"FromLeft", {-100, 0}, {80, 0}, 0, HALF_BLOCK, true, 39.0f / 80.0f, {-1, 0}},
        SweepCase{"FromRight", {100, 10}, {-80, 0}, 0, HALF_BLOCK, true, 39.0f / 80.0f, {1, 0}},
        SweepCase{"FromBelow", {-30, -100}, {0, 80}, 0, HALF_BLOCK, true, 39.0f / 80.0f, {0, -1}},
        SweepCase{"FromAbove", {40, 100}, {0, -80}, 0, HALF_BLOCK, true, 39.0f / 80.0f, {0, 1}},
        SweepCase{"SlantedOntoTopFace", {-50, 100}, {40, -80}, 0, HALF_BLOCK, true, 39.0f / 80.0f, {0, 1}},
        SweepCase{"Corner",
                  {-100, -100},
                  {60, 60},
                  0,
                  HALF_BLOCK,
                  true,
                  (100.0f - CORNER_STOP) / 60.0f,
                  {-ROOT_HALF, -ROOT_HALF}},
        SweepCase{"DiamondTip",
                  {-100, 0},
                  {80, 0},
                  0.785398163f,
                  DIAMOND_HALF,
                  true,
                  (100.0f - DIAMOND_TIP - 12.0f) / 80.0f,
                  {-1, 0}},
        SweepCase{"DiamondEdge",
                  {-100, 20},
                  {80, 0},
                  0.785398163f,
                  DIAMOND_HALF,
                  true,
                  (100.0f + DIAMOND_EDGE_X) / 80.0f,
                  {-ROOT_HALF, ROOT_HALF}},
        SweepCase{"GrazingAboveTopFaceMisses", {-100, 61.5f}, {200, 0}, 0, HALF_BLOCK, false, 0, {}},
        SweepCase{"GrazingPastCornerMisses", {-100, -40}, {40, 100}, 0, HALF_BLOCK, false, 0, {}},
        SweepCase{"PassingBesideDiamondMisses", {-100, 61}, {200, 0}, 0.785398163f, DIAMOND_HALF, false, 0, {}},
        SweepCase{"StoppingShortMisses", {-100, 0}, {38, 0}, 0, HALF_BLOCK, false, 0, {}},
        SweepCase{"StartingInContactMovingIn", {-61, 0}, {10, 0}, 0, HALF_BLOCK, true, 0, {-1, 0}},
        SweepCase{"StartingInContactMovingAway", {-61, 0}, {-10, 0}, 0, HALF_BLOCK, false, 0, {}},
        SweepCase{"StartingInContactSlidingAlong", {-61, 0}, {0, 30}, 0, HALF_BLOCK, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweepCircleTest, HeadOnAndMiss)
{
    SweepHit hit;
    // The radii add up to 24, so the centre stops at -24 after 76 of 100 units. The second sweep
    // passes at 24.5 and misses.
    ASSERT_TRUE(SweepCircleCircle({-100, 0}, BALL, {100, 0}, {0, 0}, 12.0f, hit));
    EXPECT_NEAR(hit.t, 0.76f, 1e-6f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
    EXPECT_FALSE(SweepCircleCircle({-100, 24.5f}, BALL, {200, 0}, {0, 0}, 12.0f, hit));
}

struct OverlapCase {
    const char* name;
    WorldBox a;
    WorldBox b;
    bool overlap;
};

std::ostream& operator<<(std::ostream& os, const OverlapCase& c) { return os << c.name; }

class OverlapBoxTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapBoxTest, Separation)
{
    EXPECT_EQ(OverlapBoxBox(GetParam().a, GetParam().b), GetParam().overlap);
    // Swapping the boxes must not change the answer.
    EXPECT_EQ(OverlapBoxBox(GetParam().b, GetParam().a), GetParam().overlap);
}

// The bottom line's top is at -495. A block at -455 reaches down to -504 and overlaps; one at -445
// ends at -494, one unit clear.
INSTANTIATE_TEST_SUITE_P(
    Boxes, OverlapBoxTest,
    ::testing::Values(OverlapCase{"NeighbourBlocks", {{0, 0}, {}, {49, 49}}, {{100, 0}, {}, {49, 49}}, false},
                      OverlapCase{"BlockOnBottomLine", {{0, -455}, {}, {49, 49}}, {{0, -500}, {}, {350, 5}}, true},
                      OverlapCase{"BlockAboveBottomLine", {{0, -445}, {}, {49, 49}}, {{0, -500}, {}, {350, 5}}, false},
                      OverlapCase{"DiamondCornerGap",
                                  {{0, 0}, Rot::FromAngle(0.785398163f), {34.3f, 34.3f}},
                                  {{100, 100}, {}, {49, 49}},
                                  false},
                      OverlapCase{"BeamOverDiamond",
                                  {{0, 0}, Rot::FromAngle(0.785398163f), {34.3f, 34.3f}},
                                  {{0, 40}, {}, {350, 10}},
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RayTest, BoxFromOutsideAndInside)
{
    const WorldBox box{{200, 0}, {}, {49, 49}};
    SweepHit hit;
    ASSERT_TRUE(RayBox({0, 0}, {1000, 0}, box, hit));
    EXPECT_NEAR(hit.t * 1000.0f, 151.0f, 1e-3f);
    EXPECT_EQ(hit.normal, (Vec2{-1, 0}));
    // A ray that starts inside the box reports no hit, not one at distance zero.
    EXPECT_FALSE(RayBox({200, 0}, {1000, 0}, box, hit));
    EXPECT_FALSE(RayBox({0, 60}, {1000, 0}, box, hit));
}

}  // namespace
