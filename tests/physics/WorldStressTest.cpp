#include "WorldTestScene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace zb::physics;
using namespace zb::physics::test;

namespace {

constexpr float SPEED = 2000.0f;
constexpr float DT = 0.02f;

std::vector<BodyId> LaunchBalls(World& world, int count, unsigned seed)
{
    world.SetLayerCollision(BALL_LAYER, BALL_LAYER, false);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-338.0f, 338.0f);
    std::uniform_real_distribution<float> y(-488.0f, -412.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<BodyId> balls;
    for (int i = 0; i < count; ++i) {
        const float a = angle(random);
        balls.push_back(AddBall(world, {x(random), y(random)}, {SPEED * std::cos(a), SPEED * std::sin(a)}).body);
    }
    return balls;
}

// The blocks near a point: the field's blocks sit on a 100-unit grid.
bool InsideABlock(const Field& field, Vec2 p, float& worst)
{
    for (const WorldBox& block : field.blocks) {
        if (std::fabs(block.center.x - p.x) > 100.0f || std::fabs(block.center.y - p.y) > 100.0f) {
            continue;
        }
        Vec2 normal;
        const float d = BoxSignedDistance(p, block, normal);
        worst = std::min(worst, d);
        if (d < BALL_RADIUS - 1e-3f) {
            return true;
        }
    }
    return false;
}

// 10,000 balls in four shards of 2,500 (the balls do not meet, so the shards are independent and
// run in parallel under ctest).
class WorldStressTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(WorldStressTest, FastBallsStayInTheFieldOutsideBlocksAtFullSpeed)
{
    World world({{0.0f, 0.0f}, 100.0f});
    const Field field = BuildField(world, true);
    const std::vector<BodyId> balls = LaunchBalls(world, 2500, GetParam());
    std::size_t contacts = 0;
    for (int step = 0; step < 1000; ++step) {
        world.Step(DT);
        contacts += world.ContactBeginEvents().size();
        for (const BodyId ball : balls) {
            const Vec2 p = world.GetPosition(ball);
            const float speed = Length(world.GetLinearVelocity(ball));
            float worst = 1e9f;
            ASSERT_LE(std::fabs(p.x), Field::HALF_WIDTH - BALL_RADIUS + 1e-3f) << "step " << step;
            ASSERT_LE(std::fabs(p.y), Field::HALF_HEIGHT - BALL_RADIUS + 1e-3f) << "step " << step;
            ASSERT_FALSE(InsideABlock(field, p, worst)) << "step " << step << " distance " << worst;
            ASSERT_NEAR(speed, SPEED, 0.05f) << "step " << step;
        }
    }
    // About 2000 / 60 bounces per ball and second in the 100-unit strip: a lot of impacts.
    EXPECT_GT(contacts, 2500u * 300u);
}

INSTANTIATE_TEST_SUITE_P(Shards, WorldStressTest, ::testing::Values(1u, 2u, 3u, 4u));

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

TEST(WorldDeterminismTest, SameInputsGiveBitIdenticalResults)
{
    const std::uint64_t first = RunAndHash(11);
    EXPECT_EQ(RunAndHash(11), first);
    EXPECT_NE(RunAndHash(12), first);
}

} // namespace
