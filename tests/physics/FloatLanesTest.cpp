#include "engine/physics/FloatLanes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

using namespace zb::physics;

namespace {

std::uint32_t Bits(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The step's picks give the same bits on every build only if they pick exactly as std::min and
// std::max do where the operands differ in more than value: either not a number, zeros of both
// signs, infinities.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();
const float PAIRS[][2] = {{1.0f, 2.0f},         {2.0f, 1.0f},         {-0.0f, 0.0f},     {0.0f, -0.0f},
                          {NOT_A_NUMBER, 1.0f}, {1.0f, NOT_A_NUMBER}, {-INF, INF},       {INF, NOT_A_NUMBER},
                          {-3.5f, -3.5f},       {NOT_A_NUMBER, -INF}, {1e-45f, -1e-45f}, {-2.0f, 7.0f}};

TEST(FloatLanesTest, PicksAreStdMinAndMax)
{
    for (const auto& pair : PAIRS) {
        SCOPED_TRACE(testing::Message() << pair[0] << ", " << pair[1]);
        EXPECT_EQ(Bits(PickMin(pair[0], pair[1])), Bits(std::min(pair[0], pair[1])));
        EXPECT_EQ(Bits(PickMax(pair[0], pair[1])), Bits(std::max(pair[0], pair[1])));
    }
}

#if defined(__SSE2__)
TEST(FloatLanesTest, LanesPickAsStdMinAndMaxDo)
{
    static_assert(std::size(PAIRS) % 4 == 0);
    for (std::size_t first = 0; first < std::size(PAIRS); first += 4) {
        alignas(16) float a[4];
        alignas(16) float b[4];
        for (int lane = 0; lane < 4; ++lane) {
            a[lane] = PAIRS[first + lane][0];
            b[lane] = PAIRS[first + lane][1];
        }
        alignas(16) float lower[4];
        alignas(16) float upper[4];
        _mm_store_ps(lower, LaneMin(_mm_load_ps(a), _mm_load_ps(b)));
        _mm_store_ps(upper, LaneMax(_mm_load_ps(a), _mm_load_ps(b)));
        for (int lane = 0; lane < 4; ++lane) {
            SCOPED_TRACE(testing::Message() << "pair " << first + lane << ": " << a[lane] << ", " << b[lane]);
            EXPECT_EQ(Bits(lower[lane]), Bits(std::min(a[lane], b[lane])));
            EXPECT_EQ(Bits(upper[lane]), Bits(std::max(a[lane], b[lane])));
        }
    }
}
#endif

}  // namespace
