#include "engine/physics/FloatLanes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

using namespace zb::physics;

#if defined(__SSE2__)
namespace {

std::uint32_t Bits(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The step's picks give the same bits on every build only if the lanes pick exactly as std::min
// and std::max do where the operands differ in more than value: either not a number, zeros of
// both signs, infinities.
TEST(FloatLanesTest, LanesPickAsStdMinAndMaxDo)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float pairs[][2] = {{1.0f, 2.0f},   {2.0f, 1.0f}, {-0.0f, 0.0f},     {0.0f, -0.0f},
                              {nan, 1.0f},    {1.0f, nan},  {-inf, inf},       {inf, nan},
                              {-3.5f, -3.5f}, {nan, -inf},  {1e-45f, -1e-45f}, {-2.0f, 7.0f}};
    for (std::size_t first = 0; first < std::size(pairs); first += 4) {
        alignas(16) float a[4];
        alignas(16) float b[4];
        for (int lane = 0; lane < 4; ++lane) {
            a[lane] = pairs[first + lane][0];
            b[lane] = pairs[first + lane][1];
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

}  // namespace
#endif
