// The controller's own rules: the aim within 75 degrees, the speed button's cycle, and which
// touches start an aim.
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/ui/Sprite.hpp"
#include "tests/game/GameFixture.hpp"

// Angles count from straight up, positive to the left. A touch at (100, 373.2) gives atan(100 /
// 373.2) = 15 degrees to the right, so -15. One at (500, -500) lies 135 degrees to the right and
// is held at -75, so touches below the arrow still aim upwards on their own side. A touch on the
// arrow itself has no direction and counts as 0.
TEST_F(GameFixture, AimIsHeldWithin75DegreesOfStraightUp)
{
    struct Case {
        zb::Vector2 touch;  // relative to the arrow
        float degrees;
    };
    const Case cases[] = {
        {{0, 300}, 0},     {{0, 0}, 0},        {{300, 300}, -45}, {{-300, 300}, 45},    {{1000, 10}, -75},
        {{-1000, 10}, 75}, {{500, -500}, -75}, {{-300, -10}, 75}, {{100, 373.2f}, -15},
    };
    for (const Case& c : cases) {
        const float angle = game().GetRotFromVectors({360, 200}, {360 + c.touch.x, 200 + c.touch.y});
        EXPECT_NEAR(angle, c.degrees, 0.01) << c.touch.x << "," << c.touch.y;
        // The angle is also stored in m_angle, not just returned.
        EXPECT_NEAR(game().m_angle, c.degrees, 0.01);
    }
}

TEST_F(GameFixture, SpeedButtonSteps1To2To3To1)
{
    struct Case {
        float before, after;
        const char* icon;
    };
    // A scale outside the cycle, here 0.5, changes neither the speed nor the icon; the "keep" name
    // set before each press makes an untouched icon visible.
    const Case cases[] = {{1, 2, "play3_icon"}, {2, 3, "play4_icon"}, {3, 1, "play2_icon"}, {0.5f, 0.5f, "keep"}};
    for (const Case& c : cases) {
        game().m_fastButton->SetSpriteName("keep");
        zb::Time::SetTimeScale(c.before);
        game().OnButtonFast();
        EXPECT_EQ(zb::Time::timeScale(), c.after) << c.before;
        EXPECT_EQ(game().m_fastButton->spriteName(), c.icon) << c.before;
    }
}

TEST_F(GameFixture, OnlyAPressAboveTheArrowStartsAnAim)
{
    game().SetPlay();
    // SetPlay does not count as playing at once in this test; about 1.17 s of frames pass before
    // the mode is checked.
    Frames(70);
    ASSERT_EQ(game().m_mode, InGame::PLAY);
    const zb::Vector2 arrow = game().ArrowScreenPosition();
    using T = TouchManager;
    game().OnTouchEvent({arrow.x, arrow.y + 200, T::MOVE});
    game().OnTouchEvent({arrow.x, arrow.y + 200, T::RELEASE});
    EXPECT_FALSE(balls().m_isStart) << "a release without a press fires nothing";
    // Five units below the arrow is already too low to begin an aim.
    game().OnTouchEvent({arrow.x, arrow.y - 5, T::PRESS});
    EXPECT_FALSE(game().m_touch);
    // The offset (100, 100) has length 141.4, so the unit direction expected below is (0.7071,
    // 0.7071).
    game().OnTouchEvent({arrow.x + 100, arrow.y + 100, T::PRESS});
    EXPECT_TRUE(game().m_touch);
    // Let go before any frame has aimed: the volley still goes where the finger is, not along (0, 0).
    game().OnTouchEvent({arrow.x + 100, arrow.y + 100, T::RELEASE});
    EXPECT_TRUE(balls().m_isStart);
    EXPECT_NEAR(game().m_dir.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(game().m_dir.y, std::sqrt(0.5f), 1e-4);
    game().OnTouchEvent({arrow.x, arrow.y + 100, T::PRESS});
    EXPECT_FALSE(game().m_touch) << "touches during a volley are dropped";
}
