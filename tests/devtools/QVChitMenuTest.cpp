// The developer menu in a developer's run of the whole game: what it draws, closed and open, and
// its three actions pressed with a finger the way a developer presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/GUI.hpp"
#include "engine/ui/UIRoot.hpp"
#include "src/devtools/QVChitMenu.hpp"
#include "src/framework/SceneSearch.hpp"
#include "tests/play/GameSteps.hpp"
#include "tests/play/PlayFixture.hpp"

namespace {

struct Drawn {
    zb::GuiCommand::Kind kind;
    float x, y, w, h;
    std::string text;
    bool operator==(const Drawn&) const = default;
    friend void PrintTo(const Drawn& d, std::ostream* os)
    {
        *os << (d.kind == zb::GuiCommand::Kind::Box ? "box" : "button") << " " << d.x << "," << d.y << " " << d.w << "x"
            << d.h << " '" << d.text << "'";
    }
};
using Kind = zb::GuiCommand::Kind;

// What the menu drew in the last frame: its commands are the ones in its own font size.
std::vector<Drawn> Menu()
{
    std::vector<Drawn> out;
    for (const zb::GuiCommand& c : zb::GUI::Commands())
        if (c.fontSize == QVChitMenu::FONT_SIZE)
            out.push_back({c.kind, c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.text});
    return out;
}

// A finger put down and lifted at a point of the GUI (top-left origin).
void Press(PlayFixture& game, zb::Vector2 gui)
{
    game.engine().input().Queue({zb::PointerEventKind::Down, zb::UIRoot::GuiToScreen(gui)});
    game.Frames(1);
    game.engine().input().Queue({zb::PointerEventKind::Up, zb::UIRoot::GuiToScreen(gui)});
    game.Frames(2);  // the pass of the lifting frame acts; the next one draws the result
}
// The middle of the open menu's buttons, in order: close, 100 balls, game over.
const zb::Vector2 TOP_BUTTON{135, 60}, BALLS_BUTTON{135, 120}, GAME_OVER_BUTTON{135, 180};

const std::vector<Drawn> OPEN = {
    {Kind::Box, 0, 0, 300, 210, ""},
    {Kind::Button, 10, 30, 250, 60, "치트닫기"},
    {Kind::Button, 10, 90, 250, 60, "공100개"},
    {Kind::Button, 10, 150, 250, 60, "게임오버"},
};
std::vector<Drawn> Closed(const std::string& caption)
{
    return {{Kind::Box, 0, 0, 300, 90, ""}, {Kind::Button, 10, 30, 250, 60, caption}};
}

}  // namespace

TEST(QVChitMenu, ClosedShowsTheLastStatusLineAndOpensToThreeActions)
{
    PlayFixture game(1, true);
    game.Seconds(0.5f);
    QVChitMenu::m_lastLog = "block";
    game.Frames(1);
    EXPECT_EQ(Menu(), Closed("block")) << "the caption follows the status line at once";

    Press(game, TOP_BUTTON);
    EXPECT_EQ(Menu(), OPEN);
    Press(game, TOP_BUTTON);  // 치트닫기
    EXPECT_EQ(Menu(), Closed("block"));
}

TEST(QVChitMenu, HundredBallsJoinTheNextVolleyAndTheTapFiresNothing)
{
    PlayFixture game(1, true);
    steps::StartGame(game);
    BallManager* balls = BallManager::Instance();
    ASSERT_EQ(balls->GetBacllCount(), 1);
    Press(game, TOP_BUTTON);
    Press(game, BALLS_BUTTON);
    EXPECT_EQ(balls->m_addCount, 100);
    EXPECT_FALSE(balls->m_isStart) << "a tap on the menu is not a shot";
    EXPECT_EQ(Menu(), Closed(QVChitMenu::m_lastLog));

    ASSERT_TRUE(steps::PlayTurn(game));
    EXPECT_GE(balls->GetBacllCount(), 101) << "one ball plus the hundred (and any the volley collected)";
    steps::Fire(game, {-120, 400});
    game.Seconds(2.0f);
    EXPECT_GT(balls->GetBacllCount() - balls->m_allCount, 15) << "the next volley fires them, one per 0.1 s";
}

TEST(QVChitMenu, GameOverActsOnlyBetweenVolleysOfARunningGame)
{
    struct Case {
        const char* when;
        bool startGame, ballsFlying, endsGame;
    };
    const Case cases[] = {
        {"on the title", false, false, false},
        {"while the balls fly", true, true, false},
        {"between volleys", true, false, true},
    };
    for (const Case& c : cases) {
        PlayFixture game(1, true);
        game.Seconds(0.5f);
        if (c.startGame) steps::StartGame(game);
        Press(game, TOP_BUTTON);
        if (c.ballsFlying) {
            steps::Fire(game, {-120, 400});
            game.Seconds(0.3f);
            ASSERT_TRUE(BallManager::Instance()->m_isStart) << c.when;
        }
        const InGame::GAME_MODE before = InGame::Instance()->m_mode;
        Press(game, GAME_OVER_BUTTON);
        if (c.endsGame) {
            EXPECT_NE(InGame::Instance()->m_mode, InGame::PLAY) << c.when;
            EXPECT_EQ(Menu(), Closed(QVChitMenu::m_lastLog)) << c.when;
        } else {
            EXPECT_EQ(InGame::Instance()->m_mode, before) << c.when;
            EXPECT_EQ(Menu(), OPEN) << c.when << ": the menu stays open";
        }
    }
}

TEST(QVChitMenu, APlayersRunHasNoMenu)
{
    PlayFixture game;
    game.Seconds(0.5f);
    EXPECT_EQ(Menu(), std::vector<Drawn>{});
    EXPECT_EQ(SceneSearch::FindFirst<QVChitMenu>(), nullptr);
}
