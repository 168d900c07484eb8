#include "WorldTestScene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Trig.hpp"

using namespace zb::physics;
using namespace zb::physics::test;

namespace {

constexpr float SPEED = 2000.0f;
constexpr float DT = 0.02f;

// Uniform in [lo, hi) from a 64-bit LCG's top 24 bits: the same values on every build (the
// standard library's distributions are not, and neither are the C library's sin and cos).
class Draws {
public:
    explicit Draws(unsigned seed) : m_state(seed * 0x9e3779b97f4a7c15ull + 1) {}
    float Next(float lo, float hi)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * (static_cast<float>(m_state >> 40) * (1.0f / 16777216.0f));
    }

private:
    std::uint64_t m_state;
};

std::vector<BodyId> LaunchBalls(World& world, int count, unsigned seed)
{
    world.SetLayerCollision(BALL_LAYER, BALL_LAYER, false);
    Draws random(seed);
    std::vector<BodyId> balls;
    for (int i = 0; i < count; ++i) {
        const float a = random.Next(0.0f, 6.2831853f);
        const float x = random.Next(-338.0f, 338.0f), y = random.Next(-488.0f, -412.0f);
        float s, c;
        zb::Trig::SinCos(a, s, c);
        balls.push_back(AddBall(world, {x, y}, {SPEED * c, SPEED * s}).body);
    }
    return balls;
}

// The biggest volley the game can build, in one world: 10,000 balls at full speed in random
// directions from the bottom strip of a full field, 1,000 steps. After every step no ball is
// outside the walls, none overlaps a block, and each keeps its speed (restitution 1, friction 0).
// The checks count faults and keep the first, so one broken step reports once.
TEST(WorldStressTest, TenThousandFastBallsStayInTheFieldOutsideBlocksAtFullSpeed)
{
    constexpr int BALLS = 10000;
    constexpr float LIMIT_X = Field::HALF_WIDTH - BALL_RADIUS + 1e-3f;
    constexpr float LIMIT_Y = Field::HALF_HEIGHT - BALL_RADIUS + 1e-3f;
    World world({{0.0f, 0.0f}, 100.0f});
    const Field field = BuildField(world, true);
    const std::vector<BodyId> balls = LaunchBalls(world, BALLS, 1);
    std::size_t contacts = 0;
    std::size_t faults = 0;
    std::string firstFault;
    for (int step = 0; step < 1000; ++step) {
        world.Step(DT);
        contacts += world.ContactBeginEvents().size();
        for (std::size_t i = 0; i < balls.size(); ++i) {
            const Vec2 p = world.GetPosition(balls[i]);
            const float speed = Length(world.GetLinearVelocity(balls[i]));
            const float gap = field.DistanceToBlocks(p);
            const bool inField = std::fabs(p.x) <= LIMIT_X && std::fabs(p.y) <= LIMIT_Y;
            if (inField && gap >= BALL_RADIUS - 1e-3f && std::fabs(speed - SPEED) <= 0.05f) {
                continue;
            }
            if (faults++ == 0) {
                firstFault = "step " + std::to_string(step) + " ball " + std::to_string(i) + " at (" +
                             std::to_string(p.x) + ", " + std::to_string(p.y) + ") gap " + std::to_string(gap) +
                             " speed " + std::to_string(speed);
            }
        }
    }
    EXPECT_EQ(faults, 0u) << firstFault;
    // A ball in the 100-unit strip bounces about 17 times a second: a lot of impacts.
    EXPECT_GT(contacts, static_cast<std::size_t>(BALLS) * 300u);
}

std::uint64_t RunAndHash(unsigned seed)
{
    World world({{0.0f, -200.0f}, 100.0f});
    BuildField(world, true);
    const std::vector<BodyId> balls = LaunchBalls(world, 200, seed);
    for (std::size_t i = 0; i < balls.size(); i += 2) {
        world.SetGravityScale(balls[i], 1.0f);
    }
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (int step = 0; step < 300; ++step) {
        world.Step(DT);
        for (const ContactBeginEvent& e : world.ContactBeginEvents()) {
            mix(static_cast<float>(e.shapeB.index1));
            mix(e.point.x);
        }
    }
    for (const BodyId ball : balls) {
        mix(world.GetPosition(ball).x);
        mix(world.GetPosition(ball).y);
        mix(world.GetLinearVelocity(ball).x);
    }
    return hash;
}

// The same inputs give the same bits, run after run and build after build: the hash is pinned,
// so a change that moves any ball by one bit (a reordered sum, a contraction, a new candidate
// order that breaks a tie the other way) shows here. A deliberate change of the physics writes
// the new value down.
TEST(WorldDeterminismTest, SameInputsGiveBitIdenticalResults)
{
    const std::uint64_t first = RunAndHash(11);
    EXPECT_EQ(RunAndHash(11), first);
    EXPECT_NE(RunAndHash(12), first);
    EXPECT_EQ(first, 0xe5cb94e807e2ea7dull) << std::hex << first;
}

}  // namespace
