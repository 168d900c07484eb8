// The developer menu in a developer's run of the whole game: what it draws, closed and open, and
// its three actions pressed with a finger the way a developer presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/FontCache.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UIRoot.hpp"
#include "src/devtools/QVChitMenu.hpp"
#include "src/game/BlockManager.hpp"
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

TEST(QVChitMenu, AStatusLineOfAnyLengthIsReadFromItsStartInsideTheButton)
{
    PlayFixture game(1, true);
    const float width = 250;
    struct Case {
        std::string line;
        bool smaller, cut;
    };
    const Case cases[] = {
        {"block", false, false},
        {"[Leaderboard] signed in", true, false},
        {"[GooglePlayerManager] score 12345 reported to the LeaderBoard", true, true},
        {"점수 보고 실패: LeaderBoard 서버가 응답하지 않습니다 (다시 시도하세요)", true, true},
    };
    for (const Case& c : cases) {
        const auto [caption, size] = QVChitMenu::FitStatus(c.line, width);
        EXPECT_EQ(size < QVChitMenu::FONT_SIZE, c.smaller) << c.line;
        EXPECT_GE(size, QVChitMenu::MIN_STATUS_FONT_SIZE) << c.line;
        EXPECT_LE(zb::FontCache::Measure("main_regular", size, caption).x, width) << caption;
        if (c.cut) {
            ASSERT_GT(caption.size(), 8u) << c.line;
            EXPECT_EQ(caption.substr(caption.size() - 3), "...");
            EXPECT_EQ(c.line.rfind(caption.substr(0, caption.size() - 3), 0), 0u) << "the start is kept: " << caption;
        } else {
            EXPECT_EQ(caption, c.line);
        }
    }
}

TEST(QVChitMenu, GameOverRightAfterAResumeEndsWithTheResumedScore)
{
    PlayFixture game(1, true);
    steps::StartGame(game);
    for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(steps::PlayTurn(game));
    const int score = BlockManager::Instance()->makeCount - 1;
    ASSERT_GT(score, 1);
    game.Restart();
    game.Seconds(1.5f);
    ASSERT_TRUE(game.FramesUntil([] { return InGame::Instance()->FieldSettled(); }, 3.0f)) << "straight back in";
    Press(game, TOP_BUTTON);
    Press(game, GAME_OVER_BUTTON);
    game.Frames(2);
    game.Click("UI Root/Game/GameOver/EndButton");
    game.Frames(3);
    EXPECT_EQ(game.Find<zb::Label>("UI Root/GameEnd/Card/Score")->text(), std::to_string(score));
}
