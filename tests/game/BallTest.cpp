// Balls in the field: one caught bouncing between the side walls is pushed down and comes home.
#include "src/game/Ball.hpp"
#include "tests/game/GameFixture.hpp"

TEST_F(GameFixture, ABallBouncingFromSideToSideIsPushedDownAndComesHome)
{
    for (float height : {0.0f, 300.0f}) {
        SCOPED_TRACE(height);
        balls().SetBall({0, height, 0}, {1, 0});
        Frames(2);
        ASSERT_TRUE(balls().m_isStart);
        // Without a push it would bounce between the walls for ever, never still and never home.
        int frames = 0;
        while (balls().m_isStart && frames < 60 * 60) {
            Frames(1);
            ++frames;
        }
        EXPECT_FALSE(balls().m_isStart) << "the ball was still out after a minute";
        EXPECT_EQ(balls().m_checkCount, balls().m_count);
        for (int f = 0; balls().m_isTurnEnding && f < 120; ++f) Frames(1);  // the next row, before the next shot
    }
}

// The first ball down fixes the next firing point on the floor line, moved in to the outer columns
// (x -300 and 300) when it lands beyond them and left where it is otherwise. Each volley here is
// one ball fired straight up from x, so it comes down where it left.
TEST_F(GameFixture, TheFirstBallHomeSetsTheNextFiringPointWithinTheOuterColumns)
{
    struct Case {
        float x, home;
    };
    const Case cases[] = {{-330, -300}, {-301, -300}, {-300, -300}, {-120, -120},
                          {0, 0},       {300, 300},   {301, 300},   {330, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        balls().SetBall({c.x, Ball::REST_Y, 0}, {0, 1});
        Frames(2);
        ASSERT_TRUE(balls().m_isStart);
        for (int f = 0; !balls().m_isFirstDown && f < 60 * 10; ++f) Frames(1);
        ASSERT_TRUE(balls().m_isFirstDown) << "the ball did not come down";
        const zb::Vector3 home = balls().m_firstPos;
        EXPECT_EQ(home.x, c.home);
        EXPECT_EQ(home.y, Ball::REST_Y);
        const zb::GameObject* resting = balls().m_firstGameobj.get();
        ASSERT_NE(resting, nullptr);
        EXPECT_EQ(resting->transform().localPosition().x, c.home) << "the ball rests away from the firing point";
        for (int f = 0; (balls().m_isStart || balls().m_isTurnEnding) && f < 240; ++f) Frames(1);
        ASSERT_FALSE(balls().m_isStart || balls().m_isTurnEnding);
    }
}
