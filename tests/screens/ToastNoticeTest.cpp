// The short on-screen notice: shown over every panel, replaced by a newer one, gone after its
// time even while the game is paused.
#include "src/framework/ToastNotice.hpp"

#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "tests/play/PlayFixture.hpp"

namespace {
const float SHOWN = ToastNotice::SHOW_SECONDS;
const float GONE = ToastNotice::SHOW_SECONDS + ToastNotice::FADE_SECONDS;
}  // namespace

TEST(ToastNotice, ShowsFadesAndGoesAwayOnRealTime)
{
    PlayFixture game;
    game.Seconds(0.2f);
    ASSERT_EQ(ToastNotice::Current(), nullptr);

    struct Case {
        float timeScale;
    };
    for (Case c : {Case{1}, Case{0}}) {  // 0: the pause menu stops game time
        SCOPED_TRACE(c.timeScale);
        zb::Time::SetTimeScale(c.timeScale);
        ToastNotice* notice = ToastNotice::Show("Copied to the clipboard");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->showing());
        EXPECT_EQ(notice->text(), "Copied to the clipboard");
        game.Seconds(SHOWN - 0.2f);
        EXPECT_FLOAT_EQ(notice->alpha(), 1.0f);
        game.Seconds(0.4f);
        EXPECT_GT(notice->alpha(), 0.0f);
        EXPECT_LT(notice->alpha(), 1.0f);
        game.Seconds(GONE - SHOWN);
        EXPECT_FALSE(notice->showing());
    }
    zb::Time::SetTimeScale(1);
}

TEST(ToastNotice, NewerMessageReplacesAndRestartsAndDrawsOnTop)
{
    PlayFixture game;
    game.Seconds(0.2f);
    ToastNotice* first = ToastNotice::Show("Copied to the clipboard");
    game.Seconds(SHOWN);
    ToastNotice* second = ToastNotice::Show("Not enough coins");
    EXPECT_EQ(first, second);  // one notice on screen, never a pile
    EXPECT_EQ(second->text(), "Not enough coins");
    game.Seconds(SHOWN - 0.2f);
    EXPECT_FLOAT_EQ(second->alpha(), 1.0f);

    // Drawn after every other widget of the game.
    auto items = zb::UIDrawList::Build(game.engine());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().widget->gameObject().name(), "Text");
    EXPECT_EQ(items.back().widget->gameObject().parent()->name(), "ToastNotice");
}
