/*
 * Runs small scenes through World::Step and checks what the world reports afterwards. Solid shapes
 * give contact events and sensors give overlap begin and end events; the lists describe the latest
 * step, so tests that run many steps add them up after each one. Bodies are teleported, disabled
 * or destroyed between steps to check that remembered touches and overlaps are dropped or kept as
 * they should be. The last tests cover ids that outlive their body, ray casts and overlap queries.
 */
#include "WorldTestScene.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace zb::physics;
using namespace zb::physics::test;

namespace {

// No gravity, so a free ball moves in a straight line by velocity times time and the expected
// positions can be worked out by hand.
World MakeWorld() { return World({{0.0f, 0.0f}, 100.0f}); }

TEST(WorldEventTest, OneContactBeginPerBounce)
{
    // Walls with faces at +-50: the ball turns at +-38, first after 38 units, then every 76.
    World world = MakeWorld();
    const Placed right = AddBox(world, BodyType::STATIC, {60, 0}, {10, 100});
    const Placed left = AddBox(world, BodyType::STATIC, {-60, 0}, {10, 100});
    const Placed ball = AddBall(world, {0, 0}, {1000, 0});
    std::vector<ShapeId> struck;
    for (int step = 0; step < 100; ++step) {  // 2000 units of travel
        world.Step(0.02f);
        for (const ContactBeginEvent& e : world.ContactBeginEvents()) {
            // In a ball's contact the ball is shapeA and what it struck is shapeB.
            EXPECT_EQ(e.shapeA, ball.shape);
            struck.push_back(e.shapeB);
        }
    }
    // The first hit comes after 38 units and 25 more follow 76 apart. The next would need 2014, so
    // the small offset left after each bounce cannot change the count.
    ASSERT_EQ(struck.size(), 26u);  // 38 + 76 * 25 = 1938 <= 2000 < 2014
    for (std::size_t i = 0; i < struck.size(); ++i) {
        EXPECT_EQ(struck[i], i % 2 == 0 ? right.shape : left.shape) << "bounce " << i;
    }
}

// The step covers 80 units and the face is met after 39, so the event is recorded midway. The
// point lies on the block's face at -49, not at the ball's centre at -61, and the normal points
// from the block to the ball. The velocity is the one before the bounce, still +4000.
TEST(WorldEventTest, ContactCarriesPointNormalAndRelativeVelocity)
{
    World world = MakeWorld();
    const Placed block = AddBox(world, BodyType::STATIC, {0, 0}, {49, 49});
    AddBall(world, {-100, 0}, {4000, 0});
    world.Step(0.02f);
    ASSERT_EQ(world.ContactBeginEvents().size(), 1u);
    const ContactBeginEvent& e = world.ContactBeginEvents()[0];
    EXPECT_EQ(e.shapeB, block.shape);
    EXPECT_NEAR(e.point.x, -49.0f, 1e-3f);
    EXPECT_NEAR(e.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(e.normal, (Vec2{-1.0f, 0.0f}));
    EXPECT_EQ(e.relativeVelocity, (Vec2{4000.0f, 0.0f}));
}

// With a radius of 12 the ball rests at y = -88, one unit below its start. Gravity presses it into
// the floor in each later step, yet only the landing may count as a contact.
TEST(WorldEventTest, RestingBallDoesNotRepeatItsContact)
{
    World world({{0.0f, -981.0f}, 100.0f});
    AddBox(world, BodyType::STATIC, {0, -110}, {400, 10});  // floor surface at y = -100
    const Placed ball = AddBall(world, {0, -87}, {0, 0}, 0.0f);
    world.SetGravityScale(ball.body, 1.0f);
    std::size_t contacts = 0;
    for (int step = 0; step < 200; ++step) {
        world.Step(0.02f);
        contacts += world.ContactBeginEvents().size();
        // Checked after each step, since a ball that sank into the floor and was pushed back later
        // would pass a check made only at the end.
        EXPECT_GE(world.GetPosition(ball.body).y, -88.0f - 1e-3f);
    }
    EXPECT_EQ(contacts, 1u);
    EXPECT_NEAR(world.GetPosition(ball.body).y, -88.0f, 1e-2f);
}

// The ball jumps from x = -100 to 100, while it touches the item only between -37 and 37. Neither
// end of the step overlaps, so only the swept path can find the item.
TEST(WorldEventTest, FastBallCrossingAnItemInOneStepCollectsIt)
{
    World world = MakeWorld();
    const Placed item = AddBox(world, BodyType::KINEMATIC, {0, 0}, {25, 25}, Sensor());
    const Placed ball = AddBall(world, {-100, 10}, {10000, 0});  // 200 units in one step
    world.Step(0.02f);
    ASSERT_EQ(world.OverlapBeginEvents().size(), 1u);
    EXPECT_EQ(world.OverlapBeginEvents()[0].sensorShape, item.shape);
    EXPECT_EQ(world.OverlapBeginEvents()[0].otherShape, ball.shape);
    ASSERT_EQ(world.OverlapEndEvents().size(), 1u);  // it went through within the step
    EXPECT_TRUE(world.ContactBeginEvents().empty());
    // A sensor does not slow the ball: it travels its full 200 units.
    EXPECT_NEAR(world.GetPosition(ball.body).x, 100.0f, 1e-3f);
    world.Step(0.02f);
    EXPECT_TRUE(world.OverlapBeginEvents().empty());
}

TEST(WorldEventTest, SlowBallInsideAnItemBeginsOnceAndEndsOnLeaving)
{
    World world = MakeWorld();
    AddBox(world, BodyType::STATIC, {0, 0}, {25, 25}, Sensor());
    AddBall(world, {-60, 0}, {500, 0});  // 10 units a step
    std::size_t begins = 0;
    std::size_t ends = 0;
    // -1 is no step number, so an event that never came fails the checks below.
    int beganAt = -1;
    int endedAt = -1;
    for (int step = 0; step < 20; ++step) {
        world.Step(0.02f);
        if (!world.OverlapBeginEvents().empty()) {
            beganAt = step;
        }
        if (!world.OverlapEndEvents().empty()) {
            endedAt = step;
        }
        begins += world.OverlapBeginEvents().size();
        ends += world.OverlapEndEvents().size();
    }
    EXPECT_EQ(begins, 1u);
    EXPECT_EQ(ends, 1u);
    // The ball overlaps while its centre is within 25 + 12 = 37 of the item's. After step index 2
    // it is at -30, and after index 9 at 40.
    EXPECT_EQ(beganAt, 2);  // the ball's edge passes x = -25 during the third step
    EXPECT_EQ(endedAt, 9);  // and its far edge leaves x = 25 during the tenth
}

TEST(WorldEventTest, BallSentFarFromWhatItHeldLetsGoOfIt)
{
    // Teleported into the open, where no shape is within reach of its next step, a ball still
    // forgets the wall it touched, so that its next hit counts, and ends the overlap it held.
    World world = MakeWorld();
    const Placed item = AddBox(world, BodyType::STATIC, {0, 0}, {25, 25}, Sensor());
    const Placed wall = AddBox(world, BodyType::STATIC, {-510, 0}, {10, 400});
    // Without restitution it stops against the wall's face at -500, still touching it.
    const Placed ball = AddBall(world, {-460, 300}, {-2000, 0}, 0.0f);
    const Vec2 far{-300, 300};
    std::size_t wallHits = 0;
    // Adds up contacts over all steps, so the later check for two hits also proves that the step
    // in the open added none.
    const auto step = [&] {
        world.Step(0.02f);
        wallHits += world.ContactBeginEvents().size();
    };
    step();
    ASSERT_EQ(wallHits, 1u);
    world.SetTransform(ball.body, far, 0.0f);
    world.SetLinearVelocity(ball.body, {0, 0});
    step();
    // 18 units from touching, with 20 to travel. Had the wall still been remembered as touched,
    // this hit would pass for the old contact and go unreported.
    world.SetTransform(ball.body, {-470, 300}, 0.0f);
    world.SetLinearVelocity(ball.body, {-1000, 0});
    step();
    ASSERT_EQ(wallHits, 2u);
    EXPECT_EQ(world.ContactBeginEvents()[0].shapeB, wall.shape);

    world.SetTransform(ball.body, {0, 0}, 0.0f);  // into the item
    world.SetLinearVelocity(ball.body, {0, 0});
    step();
    ASSERT_EQ(world.OverlapBeginEvents().size(), 1u);
    // The ball is put outside the item without crossing its edge, so the end has to come from the
    // remembered overlap, not from the path.
    world.SetTransform(ball.body, far, 0.0f);
    step();
    ASSERT_EQ(world.OverlapEndEvents().size(), 1u);
    EXPECT_EQ(world.OverlapEndEvents()[0].sensorShape, item.shape);
}

TEST(WorldEventTest, ItemCrossedOnTheWayToAWallIsMetOnlyThen)
{
    // In one step the ball crosses an item and stops against the wall behind it; sent into the
    // open the next step, still holding the wall, it must not meet the item a second time.
    World world = MakeWorld();
    // The ball's centre passes from -423 to -457 while touching this item and stops at -488
    // against the wall, so the overlap begins and ends in the first step.
    AddBox(world, BodyType::STATIC, {-440, 0}, {5, 50}, Sensor());
    AddBox(world, BodyType::STATIC, {-510, 0}, {10, 400});
    const Placed ball = AddBall(world, {-400, 0}, {-5000, 0}, 0.0f);
    world.Step(0.02f);
    ASSERT_EQ(world.ContactBeginEvents().size(), 1u);
    ASSERT_EQ(world.OverlapBeginEvents().size(), 1u);
    ASSERT_EQ(world.OverlapEndEvents().size(), 1u);
    world.SetTransform(ball.body, {-300, 300}, 0.0f);
    world.SetLinearVelocity(ball.body, {0, 0});
    world.Step(0.02f);
    EXPECT_TRUE(world.OverlapBeginEvents().empty());
    EXPECT_TRUE(world.OverlapEndEvents().empty());
}

// Overlaps are also found between a sensor and a kinematic block, with no ball in the scene. The
// line's top is at -495: the block's bottom starts at -399, and at -499 once it has slid down, 4
// units deep.
TEST(WorldEventTest, BlockSlidOntoTheBottomLineOverlapsOnce)
{
    World world = MakeWorld();
    const Placed line = AddBox(world, BodyType::STATIC, {0, -500}, {350, 5}, Sensor());
    const Placed block = AddBox(world, BodyType::KINEMATIC, {0, -350}, {49, 49});
    world.Step(0.02f);
    EXPECT_TRUE(world.OverlapBeginEvents().empty());

    world.SetTransform(block.body, {0, -450}, 0.0f);  // the row slid down by 100
    world.Step(0.02f);
    ASSERT_EQ(world.OverlapBeginEvents().size(), 1u);
    EXPECT_EQ(world.OverlapBeginEvents()[0].sensorShape, line.shape);
    EXPECT_EQ(world.OverlapBeginEvents()[0].otherShape, block.shape);
    world.Step(0.02f);
    EXPECT_TRUE(world.OverlapBeginEvents().empty());

    // Taken away again by teleport, the block must end the overlap it held.
    world.SetTransform(block.body, {0, -300}, 0.0f);
    world.Step(0.02f);
    ASSERT_EQ(world.OverlapEndEvents().size(), 1u);
}

TEST(WorldEventTest, KinematicVelocityCarriesABlockOntoTheLine)
{
    World world = MakeWorld();
    AddBox(world, BodyType::STATIC, {0, -500}, {350, 5}, Sensor());
    const Placed block = AddBox(world, BodyType::KINEMATIC, {0, -400}, {49, 49});
    // The bottom edge goes from -449 to -469, -489 and -509, and the last is past the line's top
    // at -495. The block still overlaps after six steps, so a second entry would mean a repeated
    // begin.
    world.SetLinearVelocity(block.body, {0, -1000});  // 20 units a step: overlaps in the third
    std::vector<int> begins;
    for (int step = 0; step < 6; ++step) {
        world.Step(0.02f);
        if (!world.OverlapBeginEvents().empty()) {
            begins.push_back(step);
        }
    }
    EXPECT_EQ(begins, (std::vector<int>{2}));
}

// The beam spans x from -350 to 350 and y from -10 to 10. It covers the seven blocks of the row,
// whose outer edges are at 349, while the block at y = 100 starts at 51.
TEST(WorldEventTest, BombBeamShownOverBlocksHitsEachOnce)
{
    World world = MakeWorld();
    std::vector<ShapeId> row;
    for (int col = -3; col <= 3; ++col) {
        row.push_back(AddBox(world, BodyType::KINEMATIC, {col * 100.0f, 0}, {49, 49}).shape);
    }
    AddBox(world, BodyType::KINEMATIC, {0, 100}, {49, 49});  // another row: not under the beam
    const Placed beam = AddBox(world, BodyType::KINEMATIC, {0, 0}, {350, 10}, Sensor());
    // Disabled before the first step, so that the blocks it lies over are not reported until it is
    // shown.
    world.SetEnabled(beam.body, false);
    world.Step(0.02f);

    world.SetEnabled(beam.body, true);
    world.Step(0.02f);
    std::vector<ShapeId> hit;
    for (const OverlapEvent& e : world.OverlapBeginEvents()) {
        EXPECT_EQ(e.sensorShape, beam.shape);
        hit.push_back(e.otherShape);
    }
    // Compares the order too: the events come in the order the blocks were created.
    EXPECT_EQ(hit, row);
    world.Step(0.02f);
    EXPECT_TRUE(world.OverlapBeginEvents().empty());

    // Hidden and shown again for the next blast: each block again once.
    world.SetEnabled(beam.body, false);
    // No step runs between hiding and showing, so disabling must itself drop the held overlaps. If
    // that waited for the next step, the beam would look as if it had never gone and no block
    // would be hit.
    world.SetEnabled(beam.body, true);
    world.Step(0.02f);
    EXPECT_EQ(world.OverlapBeginEvents().size(), row.size());
}

// One setting of the layer matrix and its outcome. Each ball covers 20 units a step for ten steps.
// Passing through, the first ends at 100. Colliding, the centres are at 0 and 10 after five steps,
// closer than the 24 at which they touch; turned back there, the first ends near -100, and the
// tolerance leaves room for pushing the two apart.
struct LayerCase {
    bool ballsCollide;
    std::size_t contacts;
    float firstBallEndX;
    float tolerance;  // contacts between moving circles are found after they overlap
};

class WorldLayerTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(WorldLayerTest, BallsOnASelfIgnoringLayerPassThrough)
{
    World world = MakeWorld();
    world.SetLayerCollision(BALL_LAYER, BALL_LAYER, GetParam().ballsCollide);
    const Placed a = AddBall(world, {-100, 0}, {1000, 0});
    const Placed b = AddBall(world, {110, 0}, {-1000, 0});
    std::size_t contacts = 0;
    for (int step = 0; step < 10; ++step) {
        world.Step(0.02f);
        contacts += world.ContactBeginEvents().size();
    }
    EXPECT_EQ(contacts, GetParam().contacts);
    EXPECT_NEAR(world.GetPosition(a.body).x, GetParam().firstBallEndX, GetParam().tolerance);
    // The balls move in mirror image and their x positions add up to 10 from the start (-100 +
    // 110), so the second follows from the first.
    EXPECT_NEAR(world.GetPosition(b.body).x, 10.0f - GetParam().firstBallEndX, GetParam().tolerance);
    EXPECT_EQ(world.GetLinearVelocity(a.body).x, GetParam().ballsCollide ? -1000.0f : 1000.0f);
}

INSTANTIATE_TEST_SUITE_P(Layers, WorldLayerTest,
                         ::testing::Values(LayerCase{false, 0, 100.0f, 1e-3f}, LayerCase{true, 1, -100.0f, 12.0f}));

TEST(WorldLayerTest, MatrixAppliesToSolidsAndSensors)
{
    World world = MakeWorld();
    constexpr std::uint32_t ITEM_LAYER = 3;
    world.SetLayerCollision(BALL_LAYER, ITEM_LAYER, false);
    // Asked with the layers swapped: the setting holds for the pair, in either order.
    EXPECT_FALSE(world.GetLayerCollision(ITEM_LAYER, BALL_LAYER));
    ShapeDef blockDef;
    blockDef.layer = ITEM_LAYER;
    AddBox(world, BodyType::STATIC, {0, 0}, {49, 49}, blockDef);
    ShapeDef itemDef = Sensor();
    itemDef.layer = ITEM_LAYER;
    AddBox(world, BodyType::STATIC, {200, 0}, {25, 25}, itemDef);
    // 600 units in one step, straight through the solid block and the sensor behind it, to x =
    // 400.
    const Placed ball = AddBall(world, {-200, 0}, {20000, 0});
    world.Step(0.03f);
    EXPECT_TRUE(world.ContactBeginEvents().empty());
    EXPECT_TRUE(world.OverlapBeginEvents().empty());
    EXPECT_NEAR(world.GetPosition(ball.body).x, 400.0f, 1e-2f);
}

// The ball passes both items in one step. The loop relies on the event list staying intact while
// bodies in it are destroyed, and on disabling the ball a second time doing no harm.
TEST(WorldEventTest, HandlersMayDestroyAndDisableWhileReadingEvents)
{
    World world = MakeWorld();
    const Placed first = AddBox(world, BodyType::STATIC, {0, 0}, {25, 25}, Sensor());
    const Placed second = AddBox(world, BodyType::STATIC, {100, 0}, {25, 25}, Sensor());
    const Placed ball = AddBall(world, {-100, 0}, {15000, 0});
    world.Step(0.02f);
    ASSERT_EQ(world.OverlapBeginEvents().size(), 2u);
    for (const OverlapEvent& e : world.OverlapBeginEvents()) {
        // The bridge returns collected items to their pools and may remove bodies outright.
        world.DestroyBody(world.GetBody(e.sensorShape));
        world.SetEnabled(world.GetBody(e.otherShape), false);
    }
    // Only the body was destroyed; its shape's id goes invalid with it.
    EXPECT_FALSE(world.IsValid(first.shape));
    EXPECT_FALSE(world.IsValid(second.body));
    world.SetEnabled(ball.body, true);
    world.Step(0.02f);
    // Enabling the ball again must not bring back overlaps with the destroyed items, as a begin or
    // as an end.
    EXPECT_TRUE(world.OverlapBeginEvents().empty());
    EXPECT_TRUE(world.OverlapEndEvents().empty());
}

TEST(WorldIdTest, StaleIdsAreDetected)
{
    World world = MakeWorld();
    const Placed old = AddBall(world, {0, 0}, {10, 0});
    world.SetUserData(old.body, 42);
    world.SetShapeUserData(old.shape, 7);
    EXPECT_EQ(world.GetUserData(old.body), 42u);
    EXPECT_EQ(world.GetShapeUserData(old.shape), 7u);
    world.DestroyBody(old.body);
    const Placed reused = AddBall(world, {5, 5}, {0, 0});
    // The new body takes over the freed index, so the index alone cannot tell the two ids apart.
    // The old id must still be seen as stale.
    EXPECT_EQ(reused.body.index1, old.body.index1);
    EXPECT_FALSE(world.IsValid(old.body));
    EXPECT_FALSE(world.IsValid(old.shape));
    EXPECT_TRUE(world.IsValid(reused.body));
    // A write through a stale id is ignored and must not reach the body now using that index. A
    // read through one gives 0.
    world.SetTransform(old.body, {100, 100}, 0.0f);
    EXPECT_EQ(world.GetPosition(reused.body), (Vec2{5, 5}));
    EXPECT_EQ(world.GetUserData(old.body), 0u);
    EXPECT_FALSE(world.IsValid(BodyId{}));
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.ShapeCount(), 1u);
}

TEST(WorldQueryTest, RayCastReturnsTheNearestShape)
{
    World world = MakeWorld();
    ShapeDef far;
    far.layer = 2;
    const Placed nearBlock = AddBox(world, BodyType::STATIC, {200, 0}, {49, 49});
    const Placed farBlock = AddBox(world, BodyType::STATIC, {400, 0}, {49, 49}, far);
    const Placed ball = AddBall(world, {600, 0}, {0, 0});

    const auto hit = world.RayCastClosest({0, 0}, {1, 0}, INFINITE_DISTANCE);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->shape, nearBlock.shape);
    EXPECT_NEAR(hit->distance, 151.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 151.0f, 1e-3f);
    EXPECT_EQ(hit->point.y, 0.0f);
    EXPECT_EQ(hit->normal, (Vec2{-1.0f, 0.0f}));

    std::vector<RayHit> all;
    // The direction has length 2, yet the range stays 1000: only its heading counts. Hits come
    // nearest first, and fraction is a share of the range, so the ball's near side at 600 - 12 =
    // 588 gives 0.588.
    world.RayCastAll({0, 0}, {2, 0}, 1000.0f, {}, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].shape, nearBlock.shape);
    EXPECT_EQ(all[1].shape, farBlock.shape);
    EXPECT_EQ(all[2].shape, ball.shape);
    EXPECT_NEAR(all[2].fraction, 0.588f, 1e-5f);

    QueryFilter onlyLayer2;
    // The mask has one bit per layer number, so bit 2 selects layer 2 and the ray passes the
    // nearer block.
    onlyLayer2.layerMask = 1u << 2;
    const auto filtered = world.RayCastClosest({0, 0}, {1, 0}, INFINITE_DISTANCE, onlyLayer2);
    ASSERT_TRUE(filtered.has_value());
    EXPECT_EQ(filtered->shape, farBlock.shape);
    // The near face is at 151, out of a range of 100. The next line has no direction at all, which
    // counts as a miss.
    EXPECT_FALSE(world.RayCastClosest({0, 0}, {1, 0}, 100.0f).has_value());
    EXPECT_FALSE(world.RayCastClosest({0, 0}, {0, 0}, 100.0f).has_value());

    world.SetEnabled(nearBlock.body, false);
    EXPECT_EQ(world.RayCastClosest({0, 0}, {1, 0}, INFINITE_DISTANCE)->shape, farBlock.shape);
}

TEST(WorldQueryTest, OverlapOfABoxOrCircle)
{
    World world = MakeWorld();
    const Placed a = AddBox(world, BodyType::STATIC, {0, 0}, {49, 49});
    const Placed b = AddBox(world, BodyType::STATIC, {100, 0}, {49, 49}, Sensor());
    const Placed ball = AddBall(world, {200, 0}, {0, 0});
    std::vector<ShapeId> found;
    // The box spans x from -20 to 220 and so reaches all three shapes, found in the order they
    // were created.
    world.OverlapBox({100, 0}, {120, 5}, 0.0f, {}, found);
    EXPECT_EQ(found, (std::vector<ShapeId>{a.shape, b.shape, ball.shape}));
    QueryFilter solids;
    solids.includeSensors = false;
    // The same vector is passed again: each query replaces its contents and does not append.
    world.OverlapBox({100, 0}, {120, 5}, 0.0f, solids, found);
    EXPECT_EQ(found, (std::vector<ShapeId>{a.shape, ball.shape}));
    // The blocks' facing top corners are at (49, 49) and (51, 49). From (50, 60) they are about
    // 11.05 away, beyond the radius of 10; from (50, 55) about 6.1, so both blocks are found.
    world.OverlapCircle({50, 60}, 10.0f, {}, found);
    EXPECT_TRUE(found.empty());
    world.OverlapCircle({50, 55}, 10.0f, {}, found);
    EXPECT_EQ(found, (std::vector<ShapeId>{a.shape, b.shape}));
}

}  // namespace
