// Every screen played with keys alone: the keys go through the engine's input queue as a
// keyboard's would, frames through the engine loop. The focus ring shows which button Enter
// presses; the arrows move it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/services/LocalGameServicesClient.hpp"
#include "play/GameSteps.hpp"
#include "play/PlayFixture.hpp"
#include "play/ScreenPaths.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/KeyboardControls.hpp"

namespace {

using namespace screens;
using zb::Key;

class KeyboardPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        zb::Log::SetEnabled(false);
        game.Seconds(2);  // the title's entrance
    }
    void Press(Key key)
    {
        game.engine().input().QueueKey(key, true);
        game.Frames(1);
        game.engine().input().QueueKey(key, false);
        game.Frames(2);
    }
    bool Shown(const std::string& path) { return game.Object(path)->activeInHierarchy(); }
    std::string FocusedName()
    {
        const zb::GameObject* focused = game.Find<KeyboardControls>("Managers")->Focused();
        return focused ? focused->name() : "";
    }
    bool RingOn(const std::string& path)
    {
        const zb::GameObject* ring = game.Object("UI Root/KeyFocus");
        const zb::GameObject* button = game.Object(path);
        return ring->activeSelf() && ring->transform().position() == button->transform().position();
    }

    PlayFixture game{6};
};

}  // namespace

TEST_F(KeyboardPlay, FromTheTitleToTheGameEndAndBackWithoutTheMouse)
{
    EXPECT_EQ(FocusedName(), "PlayButton");
    EXPECT_FALSE(game.Object("UI Root/KeyFocus")->activeSelf()) << "no ring before a key is used";
    Press(Key::Right);
    EXPECT_EQ(FocusedName(), "BallShopButton");
    EXPECT_TRUE(RingOn(TITLE + "/BallShopButton"));
    Press(Key::Left);
    Press(Key::Enter);
    ASSERT_TRUE(game.FramesUntil([] { return InGame::Instance()->FieldSettled(); }, 4.0f)) << "Enter plays";

    // The pause menu: Escape opens it on Resume, the arrows reach its switches, Escape closes it.
    Press(Key::Escape);
    ASSERT_TRUE(Shown(GAME + "/SystemMenu/Menu"));
    EXPECT_EQ(FocusedName(), "ResumeButton");
    Press(Key::Down);
    EXPECT_EQ(FocusedName(), "TitleButton");
    Press(Key::Down);
    EXPECT_EQ(FocusedName(), "SoundButton") << "round past the end";
    Press(Key::Up);
    Press(Key::Up);
    Press(Key::Enter);
    EXPECT_FALSE(Shown(GAME + "/SystemMenu/Menu")) << "Enter on Resume";

    // Straight up until the game is lost; the game-over panel answers the keys.
    for (int turn = 0; turn < 80 && !Shown(GAME + "/GameOver"); ++turn) {
        ASSERT_TRUE(
            game.FramesUntil([&] { return InGame::Instance()->FieldSettled() || Shown(GAME + "/GameOver"); }, 30.0f));
        if (!Shown(GAME + "/GameOver")) Press(Key::Space);
    }
    ASSERT_TRUE(Shown(GAME + "/GameOver"));
    EXPECT_EQ(FocusedName(), "OneMoreButton");
    Press(Key::Down);
    EXPECT_EQ(FocusedName(), "EndButton");
    Press(Key::Enter);
    ASSERT_TRUE(Shown(GAME_END));
    EXPECT_EQ(FocusedName(), "PlayButton");
    Press(Key::Enter);
    EXPECT_TRUE(Shown(GAME)) << "PLAY AGAIN";
}

TEST_F(KeyboardPlay, ShopsTurnWithLeftAndRightAndEscapeClosesTheLeaderboard)
{
    zb::InstallDesktopServices(game.engine(), zb::ServiceSettings::Defaults());
    game.Frames(2);
    Press(Key::Right);
    Press(Key::Enter);
    ASSERT_TRUE(Shown(BALL_SHOP));
    game.Seconds(1);  // the list settles, its Select comes up
    EXPECT_EQ(FocusedName(), "SelectButton");
    const zb::Vector3 list = game.Object(BALL_SHOP + "/List")->transform().localPosition();
    Press(Key::Right);
    game.Seconds(1);
    EXPECT_LT(game.Object(BALL_SHOP + "/List")->transform().localPosition().x, list.x) << "one tile on";
    Press(Key::Escape);
    ASSERT_TRUE(Shown(TITLE));

    auto* board = static_cast<zb::LocalGameServicesClient*>(game.engine().GetService<zb::GameServicesClient>());
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 3; ++i) Press(Key::Right);
    EXPECT_EQ(FocusedName(), "LeaderboardButton");
    Press(Key::Enter);
    game.Frames(3);
    ASSERT_TRUE(board->leaderboardShowing());
    Press(Key::Down);
    EXPECT_EQ(FocusedName(), "LeaderboardButton") << "the view takes the keys, not the title under it";
    Press(Key::Escape);
    EXPECT_FALSE(board->leaderboardShowing());
    EXPECT_TRUE(Shown(TITLE));
    EXPECT_FALSE(Shown(TITLE + "/QuitHint")) << "the Escape closed the view, it did not arm the quit";
}
