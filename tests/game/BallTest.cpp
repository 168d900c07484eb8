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
