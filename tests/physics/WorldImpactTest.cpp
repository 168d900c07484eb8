#include "WorldTestScene.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace zb::physics;
using namespace zb::physics::test;

namespace {

// After an impact the ball sits PLACE_OFFSET off the surface; positions match to this.
constexpr float POSITION_TOLERANCE = 2e-3f;

struct ImpactCase {
    const char* name;
    Vec2 start;
    Vec2 velocity;
    float dt;
    float restitution;  // of the ball; the block has 0, the pair takes the larger
    float friction;     // of both shapes
    Vec2 endPosition;
    Vec2 endVelocity;
    int contacts;
};

std::ostream& operator<<(std::ostream& os, const ImpactCase& c) { return os << c.name; }

class WorldImpactTest : public ::testing::TestWithParam<ImpactCase> {};

// One block of 98 units at the origin; walls at x = +-150 (faces at +-140) for the double impact.
TEST_P(WorldImpactTest, EndsWhereTheReflectedPathLeadsIt)
{
    const ImpactCase& c = GetParam();
    World world({{0.0f, 0.0f}, 100.0f});
    ShapeDef solid;
    solid.friction = c.friction;
    AddBox(world, BodyType::STATIC, {0, 0}, {49, 49}, solid);
    AddBox(world, BodyType::STATIC, {150, 300}, {10, 100}, solid);
    AddBox(world, BodyType::STATIC, {-150, 300}, {10, 100}, solid);
    const Placed ball = AddBall(world, c.start, c.velocity, c.restitution);
    world.SetFriction(ball.shape, c.friction);

    world.Step(c.dt);

    const Vec2 p = world.GetPosition(ball.body);
    const Vec2 v = world.GetLinearVelocity(ball.body);
    EXPECT_NEAR(p.x, c.endPosition.x, POSITION_TOLERANCE);
    EXPECT_NEAR(p.y, c.endPosition.y, POSITION_TOLERANCE);
    EXPECT_NEAR(v.x, c.endVelocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.endVelocity.y, 1e-3f);
    EXPECT_EQ(world.ContactBeginEvents().size(), static_cast<std::size_t>(c.contacts));
}

INSTANTIATE_TEST_SUITE_P(
    Impacts, WorldImpactTest,
    ::testing::Values(
        // 39 units to the face, 41 back.
        ImpactCase{"LeftFace", {-100, 0}, {4000, 0}, 0.02f, 1, 0, {-102, 0}, {-4000, 0}, 1},
        ImpactCase{"RightFace", {100, 30}, {-4000, 0}, 0.02f, 1, 0, {102, 30}, {4000, 0}, 1},
        ImpactCase{"TopFaceSlanted", {-20, 100}, {1000, -2000}, 0.04f, 1, 0, {20, 102}, {1000, 2000}, 1},
        ImpactCase{"HalfRestitution", {0, -100}, {0, 2000}, 0.04f, 0.5f, 0, {0, -61 - 20.5f}, {0, -1000}, 1},
        // Tangential 300 slowed by 0.5 * 400 at restitution 0: slides on at 100.
        ImpactCase{"FrictionOnTopFace", {0, 61 + 4}, {300, -400}, 0.02f, 0, 0.5f, {3 + 1.0f, 61}, {100, 0}, 1},
        // Diagonal onto the corner (-49,-49): straight back along the diagonal.
        ImpactCase{"Corner",
                   {-100, -100},
                   {3000, 3000},
                   0.02f,
                   1,
                   0,
                   {-57.48528f - (60 - 42.51472f), -57.48528f - (60 - 42.51472f)},
                   {-3000, -3000},
                   1},
        ImpactCase{"GrazingPassMisses", {-100, 61.5f}, {10000, 0}, 0.02f, 1, 0, {100, 61.5f}, {10000, 0}, 0},
        ImpactCase{"StartingInContactMovingAway", {-61, 0}, {-1000, 0}, 0.02f, 1, 0, {-81, 0}, {-1000, 0}, 0},
        ImpactCase{"StartingInContactMovingIn", {-61, 0}, {1000, 0}, 0.02f, 1, 0, {-81, 0}, {-1000, 0}, 1},
        // Between the walls (faces at +-140, centre turns at +-128): right after 128, left after
        // 256 more, 16 left over.
        ImpactCase{"TwoImpactsInOneStep", {0, 300}, {10000, 0}, 0.04f, 1, 0, {-112, 300}, {10000, 0}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldRotatedTest, DiamondTurnsAHorizontalBallUpwards)
{
    // A block turned 45 degrees and scaled 0.7 is a diamond; its upper-left edge sends a ball
    // coming from the left straight up.
    World world({{0.0f, 0.0f}, 100.0f});
    AddBox(world, BodyType::STATIC, {0, 0}, {34.3f, 34.3f}, {}, 0.785398163f);
    const Placed ball = AddBall(world, {-100, 20}, {4000, 0});
    world.Step(0.02f);
    const Vec2 v = world.GetLinearVelocity(ball.body);
    EXPECT_NEAR(v.x, 0.0f, 1e-2f);
    EXPECT_NEAR(v.y, 4000.0f, 1e-2f);
    ASSERT_EQ(world.ContactBeginEvents().size(), 1u);
}

// Balls and a body of two circles side by side in one step: each meets the wall as it would
// alone. The balls' steps are worked out ahead for all of them and the two-circle body gathers
// its own shapes, so a mix-up between them shows in where each ends.
TEST(WorldBodyTest, BallsAndATwoCircleBodyEachBounceOffTheWall)
{
    World world({{0.0f, 0.0f}, 100.0f});
    AddBox(world, BodyType::STATIC, {160.0f, 0.0f}, {10.0f, 300.0f});  // face at x = 150
    const Placed low = AddBall(world, {0.0f, -150.0f}, {1000.0f, 0.0f});
    BodyDef def;
    def.type = BodyType::DYNAMIC;
    def.position = {0.0f, 50.0f};
    def.linearVelocity = {1000.0f, 0.0f};
    def.gravityScale = 0.0f;
    const BodyId pair = world.CreateBody(def);
    ShapeDef circle;
    circle.layer = BALL_LAYER;
    circle.restitution = 1.0f;
    world.CreateCircleShape(pair, circle, Circle{{0.0f, -20.0f}, BALL_RADIUS});
    world.CreateCircleShape(pair, circle, Circle{{0.0f, 20.0f}, BALL_RADIUS});
    const Placed high = AddBall(world, {-40.0f, 200.0f}, {1000.0f, 0.0f});

    for (int step = 0; step < 10; ++step) {
        world.Step(0.02f);
    }
    // 200 units on, the last 62 of them back from x = 138, where a circle meets the face.
    EXPECT_NEAR(world.GetPosition(low.body).x, 76.0f, POSITION_TOLERANCE);
    EXPECT_NEAR(world.GetPosition(pair).x, 76.0f, POSITION_TOLERANCE);
    EXPECT_NEAR(world.GetPosition(high.body).x, 116.0f, POSITION_TOLERANCE);
    EXPECT_EQ(world.GetPosition(pair).y, 50.0f);
    for (const BodyId body : {low.body, pair, high.body}) {
        EXPECT_EQ(world.GetLinearVelocity(body).x, -1000.0f);
    }
}

TEST(WorldForceTest, ForcesImpulsesGravityAndDrag)
{
    World world({{0.0f, -981.0f}, 100.0f});
    BodyDef def;
    def.type = BodyType::DYNAMIC;
    def.mass = 0.008f;
    def.gravityScale = 0.0f;
    const BodyId launched = world.CreateBody(def);
    world.AddForce(launched, {800.0f, 0.0f}, ForceMode::FORCE);  // the ball's launch: one step of force
    def.mass = 2.0f;
    const BodyId kicked = world.CreateBody(def);
    world.AddForce(kicked, {10.0f, 0.0f}, ForceMode::IMPULSE);
    def.gravityScale = 0.5f;
    const BodyId falling = world.CreateBody(def);
    def.gravityScale = 0.0f;
    def.linearVelocity = {100.0f, 0.0f};
    def.linearDrag = 1.0f;
    const BodyId dragged = world.CreateBody(def);

    world.Step(0.02f);
    EXPECT_NEAR(world.GetLinearVelocity(launched).x, 2000.0f, 1e-2f);
    EXPECT_NEAR(world.GetLinearVelocity(kicked).x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.GetLinearVelocity(falling).y, -9.81f, 1e-4f);
    EXPECT_NEAR(world.GetLinearVelocity(dragged).x, 100.0f / 1.02f, 1e-3f);

    world.Step(0.02f);  // forces do not carry over to the next step
    EXPECT_NEAR(world.GetLinearVelocity(launched).x, 2000.0f, 1e-2f);
    EXPECT_NEAR(world.GetLinearVelocity(kicked).x, 5.0f, 1e-5f);
}

TEST(WorldSyncTest, TeleportedBodiesMoveBeforeTheNextStep)
{
    World world({{0.0f, 0.0f}, 100.0f});
    const Placed block = AddBox(world, BodyType::KINEMATIC, {0, 0}, {49, 49});
    const Placed ball = AddBall(world, {-300, 0}, {1000, 0});
    // The row slides under the ball's path; the ball now flies through where the block was.
    world.SetTransform(block.body, {0, 200}, 0.0f);
    world.Step(0.4f);
    EXPECT_NEAR(world.GetPosition(ball.body).x, 100.0f, 1e-3f);
    EXPECT_TRUE(world.ContactBeginEvents().empty());
    // The ball is teleported home; the next step starts from there.
    world.SetTransform(ball.body, {0, -450}, 0.0f);
    world.Step(0.02f);
    EXPECT_NEAR(world.GetPosition(ball.body).x, 20.0f, 1e-4f);
    EXPECT_NEAR(world.GetPosition(ball.body).y, -450.0f, 1e-4f);
}

TEST(WorldSyncTest, ScaledBoxTakesItsNewSize)
{
    World world({{0.0f, 0.0f}, 100.0f});
    const Placed block = AddBox(world, BodyType::STATIC, {0, 0}, {49, 49});
    ASSERT_TRUE(world.SetBox(block.shape, Box{{}, {20, 20}, 0.0f}));
    EXPECT_FALSE(world.SetBox(block.shape, Box{{}, {0, 20}, 0.0f}));
    const Placed ball = AddBall(world, {-100, 40}, {10000, 0});
    world.Step(0.02f);
    EXPECT_TRUE(world.ContactBeginEvents().empty());
    EXPECT_NEAR(world.GetPosition(ball.body).x, 100.0f, 1e-3f);
}

TEST(WorldSyncTest, BlockTeleportedOntoARestingBallPushesItOut)
{
    World world({{0.0f, 0.0f}, 100.0f});
    const Placed ball = AddBall(world, {0, 0}, {0, 0});
    AddBox(world, BodyType::KINEMATIC, {0, 55}, {49, 49});
    world.Step(0.02f);
    EXPECT_NEAR(world.GetPosition(ball.body).y, 55.0f - 49.0f - 12.0f, 1e-2f);
}

TEST(WorldSyncTest, BallPushedOutOfATeleportedBlockStillBouncesOffWhatLiesBelow)
{
    // The row lands on a falling ball and pushes it 16 units down, towards a line beyond the
    // reach of its path before the push: it bounces off the line within the same step.
    World world({{0.0f, 0.0f}, 100.0f});
    const Placed line = AddBox(world, BodyType::STATIC, {0, -50}, {350, 10});
    const Placed ball = AddBall(world, {0, 0}, {0, -1000});
    AddBox(world, BodyType::KINEMATIC, {0, 45}, {49, 49});
    world.Step(0.02f);
    // Pushed to -16, down 12 to touch the line's face at -40, back up 8.
    EXPECT_NEAR(world.GetPosition(ball.body).y, -20.0f, POSITION_TOLERANCE);
    EXPECT_NEAR(world.GetLinearVelocity(ball.body).y, 1000.0f, 1e-3f);
    ASSERT_EQ(world.ContactBeginEvents().size(), 1u);
    EXPECT_EQ(world.ContactBeginEvents()[0].shapeB, line.shape);
}

// A block changed between two steps of a ball near it is met as it is after the change, though
// the ball had already looked it up in the grid where it stood before.
struct ChangeCase {
    const char* name;
    Vec2 blockBefore;
    std::uint32_t layerBefore;
    void (*change)(World& world, const Placed& block);
    bool bounces;  // off the block's face at x = -40, or else right through an overlap-only block
};

std::ostream& operator<<(std::ostream& os, const ChangeCase& c) { return os << c.name; }

class WorldChangeTest : public ::testing::TestWithParam<ChangeCase> {};

constexpr std::uint32_t GHOST_LAYER = 3;  // balls do not collide with it

TEST_P(WorldChangeTest, BallMeetsTheBlockAsItIsNow)
{
    const ChangeCase& c = GetParam();
    World world({{0.0f, 0.0f}, 100.0f});
    world.SetLayerCollision(BALL_LAYER, GHOST_LAYER, false);
    ShapeDef def;
    def.layer = c.layerBefore;
    const Placed block = AddBox(world, BodyType::KINEMATIC, c.blockBefore, {40, 40}, def);
    const Placed ball = AddBall(world, {-60, 0}, {0, 0});
    world.Step(0.02f);  // the resting ball looks the block up
    c.change(world, block);
    world.Step(0.02f);  // and again after the change, where nothing is met
    // Through an overlap-only block in one step: only the sweep can see it.
    world.SetLinearVelocity(ball.body, {c.bounces ? 1000.0f : 10000.0f, 0});
    world.Step(0.02f);
    if (c.bounces) {
        // 8 units to the face at -40 - 12, then 12 back.
        EXPECT_NEAR(world.GetPosition(ball.body).x, -64.0f, POSITION_TOLERANCE);
        EXPECT_NEAR(world.GetLinearVelocity(ball.body).x, -1000.0f, 1e-3f);
        ASSERT_EQ(world.ContactBeginEvents().size(), 1u);
        EXPECT_EQ(world.ContactBeginEvents()[0].shapeB, block.shape);
    } else {
        EXPECT_NEAR(world.GetPosition(ball.body).x, 140.0f, 1e-3f);
        EXPECT_TRUE(world.ContactBeginEvents().empty());
        ASSERT_EQ(world.OverlapBeginEvents().size(), 1u);
        EXPECT_EQ(world.OverlapBeginEvents()[0].sensorShape, block.shape);
        ASSERT_EQ(world.OverlapEndEvents().size(), 1u);
        EXPECT_EQ(world.OverlapEndEvents()[0].sensorShape, block.shape);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldChangeTest,
    ::testing::Values(
        // Moved 20 towards the ball, within the same grid cells.
        ChangeCase{"NudgedWithinItsCells",
                   {20, 0},
                   0,
                   [](World& w, const Placed& b) {
                       w.SetTransform(b.body, {0, 0}, 0.0f);
                   },
                   true},
        ChangeCase{"MovedToALayerBallsHit",
                   {0, 0},
                   GHOST_LAYER,
                   [](World& w, const Placed& b) { w.SetLayer(b.shape, 0); },
                   true},
        ChangeCase{"MadeOverlapOnly", {0, 0}, 0, [](World& w, const Placed& b) { w.SetSensor(b.shape, true); }, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
