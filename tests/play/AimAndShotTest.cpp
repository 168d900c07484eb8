// Aiming and shooting as the player does it: the aim guide shows where the first ball strikes,
// a release on the launcher or below the bottom line takes the shot back, the recall brings a
// long volley home, the speed button says its speed, and the keyboard plays the same game.
#include <gtest/gtest.h>

#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Label.hpp"
#include "src/data/GameSettings.hpp"
#include "src/data/SaveData.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "src/game/AimGuide.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "tests/play/GameSteps.hpp"

namespace {
const char* GUIDE = "UI Root/Game/Field/AimGuide";
const char* RECALL = "UI Root/Game/Hud/RecallButton";

// Counts the guide's direct children whose own active flag is on, each adding 0 or 1. activeSelf
// ignores the parents, so the count drops to 0 only when the dots themselves are switched off.
int ShownDots(PlayFixture& game)
{
    int n = 0;
    zb::GameObject* guide = game.Object(GUIDE);
    for (size_t i = 0; i < guide->childCount(); ++i) n += guide->GetChild(i)->activeSelf();
    return n;
}

// Reads the arrow's position at the moment of the call. Callers add offsets in UI units to it and
// pass the sum to ToScreen or Drag, so it has to be taken after the game has started.
zb::Vector2 ArrowUi()
{
    const zb::Vector3 a = InGame::Instance()->m_arrowObj->transform().position();
    return {a.x, a.y};
}

// Notes the first thing a ball strikes after it is fired.
class FirstContact final : public zb::Component {
    ZB_COMPONENT(FirstContact)
public:
    // Static, so the components on all balls share one record and the earliest strike of the whole
    // volley wins. It also outlives a fixture, so a test must clear it before firing.
    static inline std::string first;
    void OnCollisionEnter2D(const zb::Collision2D& c) override
    {
        if (first.empty() && c.gameObject) first = c.gameObject->name();
    }
};

// Holds the key down for heldFrames frames, then runs one more frame so that the release is taken
// in before the next key is queued. A call therefore advances the game by heldFrames + 1 frames.
void Key(PlayFixture& game, zb::Key key, int heldFrames = 1)
{
    game.engine().input().QueueKey(key, true);
    game.Frames(heldFrames);
    game.engine().input().QueueKey(key, false);
    game.Frames(1);
}
}  // namespace

TEST(AimGuide, ShowsWhatTheFirstBallStrikesFirst)
{
    zb::Log::SetEnabled(false);
    // Straight up, into the sides, steeply along them, and across the first row's cells.
    for (float degrees : {0.0f, 12.0f, -25.0f, 40.0f, -55.0f, 68.0f, -74.0f, 75.0f}) {
        // A new game for each angle, so no earlier shot has moved or damaged the blocks that this
        // one is aimed at.
        PlayFixture game(7);
        steps::StartGame(game);
        game.Seconds(1.0f);
        AimGuide* guide = game.Find<AimGuide>(GUIDE);
        const zb::Vector2 from = ArrowUi();
        // The prediction is made before the shot, on the field as the ball will meet it. The same
        // angle goes to FireAt below, measured from straight up.
        const AimGuide::Path path = guide->Trace(from, zb::RotateDegrees({0, 1}, degrees));
        ASSERT_TRUE(path.hit) << degrees;

        zb::GameObject* pool = game.Object(steps::BALLS);
        // The watcher goes on the whole pool before firing, so it does not matter which ball
        // leaves first.
        for (size_t i = 0; i < pool->childCount(); ++i) pool->GetChild(i)->AddComponent<FirstContact>();
        // Without this, the name left by the previous angle would end the wait below at once and
        // be compared with the new path.
        FirstContact::first.clear();
        InGame::Instance()->FireAt(degrees);
        ASSERT_TRUE(game.FramesUntil([] { return !FirstContact::first.empty(); }, 3.0f)) << degrees;
        EXPECT_EQ(FirstContact::first, path.struck) << "aim " << degrees;
    }
}

TEST(AimGuide, ShownWhileDraggingOnlyAndSwitchedOffInThePauseMenu)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(7);
    steps::StartGame(game);
    game.Seconds(1.0f);
    const zb::Vector2 arrow = ArrowUi();

    game.engine().input().Queue({zb::PointerEventKind::Down, game.ToScreen({arrow.x, arrow.y + 40})});
    game.Frames(1);
    game.engine().input().Queue({zb::PointerEventKind::Move, game.ToScreen({arrow.x - 200, arrow.y + 400})});
    game.Frames(2);
    EXPECT_GT(ShownDots(game), 5);
    // Back onto the launcher: the guide goes and the arrow greys, the shot is being taken back;
    // off it again, both are as they were.
    const zb::Sprite* shaft = game.Find<zb::Sprite>("UI Root/Game/Field/Arrow/Scale/Shaft");
    const zb::Color aimed = shaft->color();
    game.engine().input().Queue({zb::PointerEventKind::Move, game.ToScreen({arrow.x + 10, arrow.y + 10})});
    game.Frames(2);
    EXPECT_EQ(ShownDots(game), 0);
    EXPECT_TRUE(InGame::Instance()->m_arrowObj->activeSelf());
    EXPECT_LT(shaft->color().a, aimed.a);
    EXPECT_LT(shaft->color().r, aimed.r);
    game.engine().input().Queue({zb::PointerEventKind::Move, game.ToScreen({arrow.x - 200, arrow.y + 400})});
    game.Frames(2);
    EXPECT_GT(ShownDots(game), 5);
    EXPECT_EQ(shaft->color(), aimed);
    game.engine().input().Queue({zb::PointerEventKind::Move, game.ToScreen({arrow.x + 10, arrow.y + 10})});
    game.Frames(2);
    game.engine().input().Queue({zb::PointerEventKind::Up, game.ToScreen({arrow.x + 10, arrow.y + 10})});
    game.Frames(2);

    game.Click("UI Root/Game/SystemMenu/PauseButton");
    game.Click("UI Root/Game/SystemMenu/Menu/Card/AimGuideButton");
    game.Click("UI Root/Game/SystemMenu/Menu/Card/ResumeButton");
    EXPECT_FALSE(GameSettings::Instance()->m_aimGuide);
    game.engine().input().Queue({zb::PointerEventKind::Down, game.ToScreen({arrow.x, arrow.y + 40})});
    game.Frames(1);
    game.engine().input().Queue({zb::PointerEventKind::Move, game.ToScreen({arrow.x - 200, arrow.y + 400})});
    game.Frames(2);
    EXPECT_TRUE(InGame::Instance()->m_arrowObj->activeSelf());
    EXPECT_EQ(ShownDots(game), 0);

    // The choice is kept in the settings file, apart from the save.
    game.Restart();
    EXPECT_FALSE(GameSettings::Instance()->m_aimGuide);
}

TEST(Cancel, OnlyReleasingOnTheLauncherBelowTheLineFiresNothing)
{
    zb::Log::SetEnabled(false);
    struct Case {
        const char* where;
        zb::Vector2 releaseFromArrow;  // UI units
        bool fires;
    };
    const Case cases[] = {
        {"on the launcher", {5, 8}, false},
        {"on the character", {-60, 5}, false},
        {"on the launcher's foot", {20, -30}, false},
        {"on the character, above the line", {-45, 30}, true},
        {"just past the launcher's side", {-90, 5}, true},
        {"below the bottom line, far to the side", {-300, 5}, true},
        {"under the floor", {20, -60}, true},
        {"above the line, to the side", {-300, 60}, true},
        {"well above", {-120, 400}, true},
    };
    for (const Case& c : cases) {
        PlayFixture game(7);
        steps::StartGame(game);
        game.Seconds(1.0f);
        const zb::Vector2 arrow = ArrowUi();
        game.Drag({arrow.x, arrow.y + 40}, {arrow.x + c.releaseFromArrow.x, arrow.y + c.releaseFromArrow.y});
        game.Seconds(0.3f);
        EXPECT_EQ(BallManager::Instance()->m_isStart || steps::FlyingBalls(game) > 0, c.fires) << c.where;
        EXPECT_FALSE(InGame::Instance()->m_arrowObj->activeSelf()) << c.where;
    }
}

TEST(Recall, ALongVolleyComesHomeAtOnceAndTheTurnEnds)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(7);
    steps::StartGame(game);
    game.Seconds(1.0f);
    BallManager* balls = BallManager::Instance();
    // m_allCount falls as balls leave while m_count keeps the size of the volley, so both are set
    // to start a full one. 80 balls in 8 s is 10 a second.
    balls->m_count = balls->m_allCount = 80;  // 8 s of firing
    const int rows = BlockManager::Instance()->makeCount;
    const int coins = SaveData::Instance()->save.user.coin;
    steps::Fire(game, {-60, 400});

    game.Seconds(4.8f);
    // Hidden at about 4.8 s and shown by about 5.3 s: the two checks bracket the moment at which
    // the recall is offered.
    EXPECT_FALSE(game.Object(RECALL)->activeSelf());
    game.Seconds(0.5f);
    ASSERT_TRUE(game.Object(RECALL)->activeSelf());
    ASSERT_GT(steps::FlyingBalls(game), 0);
    ASSERT_GT(balls->m_allCount, 0);  // some are still to be fired

    const int hits = InGame::Instance()->m_hitCount;
    // Taken right before the click, so any difference found afterwards comes from the recall
    // itself.
    const auto field = steps::Field(game);
    game.Click(RECALL);
    game.Frames(2);
    EXPECT_EQ(steps::FlyingBalls(game), 0);
    EXPECT_EQ(InGame::Instance()->m_hitCount, hits);  // nothing is hit on the way home
    EXPECT_EQ(steps::Field(game), field);
    EXPECT_FALSE(game.Object(RECALL)->activeSelf());
    // A new row marks the end of the turn. After about 5.3 s some 53 balls have left and 27
    // remain, which would need 2.7 s just to be fired, so the 2 s limit also shows that the recall
    // drops them.
    ASSERT_TRUE(game.FramesUntil([&] { return BlockManager::Instance()->makeCount > rows; }, 2.0f));
    EXPECT_GE(balls->m_count, 80);  // collected balls are kept
    EXPECT_GE(SaveData::Instance()->save.user.coin, coins);
}

TEST(SpeedButton, SaysItsSpeed)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(7);
    steps::StartGame(game);
    zb::Label* caption = game.Find<zb::Label>("UI Root/Game/Hud/FastButton/Caption");
    EXPECT_EQ(caption->text(), "x1");
    // Starting from x1, the third click wraps round to x1 and the fourth shows that the cycle
    // repeats.
    for (const char* expected : {"x2", "x3", "x1", "x2"}) {
        game.Click("UI Root/Game/Hud/FastButton");
        EXPECT_EQ(caption->text(), expected);
    }
}

TEST(Keyboard, TurnsFiresPausesAndQuitsOnTheSecondEscape)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(7);
    game.Frames(5);
    // Back from a shop to the title, through the shop's own back button.
    game.Click("UI Root/Title/BallShopButton");
    game.Frames(2);
    ASSERT_TRUE(game.Object("UI Root/BallChange")->activeSelf());
    Key(game, zb::Key::Escape);
    EXPECT_FALSE(game.Object("UI Root/BallChange")->activeSelf());
    EXPECT_TRUE(game.Object("UI Root/Title")->activeSelf());
    // One press does one thing: the Escape that closed the shop must not also count as the first
    // of the two that quit.
    EXPECT_FALSE(game.Object("UI Root/Title/QuitHint")->activeSelf());
    Key(game, zb::Key::Escape);
    EXPECT_TRUE(game.Object("UI Root/Title/QuitHint")->activeSelf());
    EXPECT_FALSE(game.engine().quitting());

    steps::StartGame(game);
    game.Seconds(1.0f);
    // 30 frames are 0.5 s, so 0.5 x 70 = 35 degrees. One frame is worth about 1.2 degrees, and the
    // tolerance allows for a frame or two more or less.
    Key(game, zb::Key::Left, 30);  // half a second at 70 degrees a second
    EXPECT_NEAR(InGame::Instance()->m_angle, 35.0, 3.0);
    EXPECT_TRUE(InGame::Instance()->m_arrowObj->activeSelf());
    // A full second the other way: 35 - 70 = -35. The tolerance is wider because the errors of
    // both holds add up.
    Key(game, zb::Key::D, 60);
    EXPECT_NEAR(InGame::Instance()->m_angle, -35.0, 4.0);
    Key(game, zb::Key::F);
    EXPECT_EQ(zb::Time::timeScale(), 2.0f);
    Key(game, zb::Key::Space);
    EXPECT_TRUE(BallManager::Instance()->m_isStart);

    Key(game, zb::Key::Escape);
    EXPECT_TRUE(GameSystemMenu::Instance()->m_isPause);
    Key(game, zb::Key::Escape);
    EXPECT_FALSE(GameSystemMenu::Instance()->m_isPause);
    // Resuming has to bring back the speed chosen with F, not the normal 1.
    EXPECT_EQ(zb::Time::timeScale(), 2.0f);

    game.Click("UI Root/Game/SystemMenu/PauseButton");
    game.Click("UI Root/Game/SystemMenu/Menu/Card/TitleButton");
    game.Frames(2);
    // The Escape pressed on the title before the game no longer counts: again the first press
    // leaves the app running and the second quits.
    Key(game, zb::Key::Escape);
    EXPECT_FALSE(game.engine().quitting());
    Key(game, zb::Key::Escape);
    EXPECT_TRUE(game.engine().quitting());
}

TEST(ColourBlind, TheSwitchRecoloursTheFieldAtOnceAndIsKept)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(7);
    steps::StartGame(game);
    game.Seconds(1.0f);
    // Looks the rows up afresh on every call, since turns change the blocks and a restart rebuilds
    // the game. Block pointers from an earlier call should not be kept across either.
    auto solids = [&] {
        std::vector<Block*> out;
        zb::GameObject* rows = game.Object(steps::ROWS);
        for (size_t i = 0; i < rows->childCount(); ++i)
            if (Block* b = rows->GetChild(i)->GetComponent<Block>(); b && b->gameObject().activeSelf() && b->IsSolid())
                out.push_back(b);
        return out;
    };
    // Guards the loops below, which would pass without checking anything if no solid block were
    // found.
    ASSERT_FALSE(solids().empty());
    game.Click("UI Root/Game/SystemMenu/PauseButton");
    game.Click("UI Root/Game/SystemMenu/Menu/Card/ColourBlindButton");
    // Checked with the pause menu still open, so the recolouring cannot depend on resuming or on a
    // new row.
    for (Block* b : solids()) {
        EXPECT_EQ(b->m_blockSprite->spriteName(), "cb_box");
        EXPECT_TRUE(b->m_markSprite->gameObject().activeSelf());
    }
    game.Click("UI Root/Game/SystemMenu/Menu/Card/ResumeButton");
    // New rows and damage keep to the chosen colours.
    ASSERT_TRUE(steps::PlayTurn(game));
    for (Block* b : solids()) EXPECT_EQ(b->m_blockSprite->spriteName(), "cb_box");

    game.Restart();
    EXPECT_TRUE(GameSettings::Instance()->m_colourBlind);
    game.Seconds(0.5f);
    ASSERT_FALSE(solids().empty());  // the game resumes with its field
    for (Block* b : solids()) EXPECT_EQ(b->m_blockSprite->spriteName(), "cb_box");
    game.Click("UI Root/Game/SystemMenu/PauseButton");
    game.Click("UI Root/Game/SystemMenu/Menu/Card/ColourBlindButton");
    // The second press turns the setting off again. Only the colour-blind sprite is ruled out
    // here; which ordinary sprite a block returns to is left open.
    for (Block* b : solids()) {
        EXPECT_NE(b->m_blockSprite->spriteName(), "cb_box");
        EXPECT_FALSE(b->m_markSprite->gameObject().activeSelf());
    }
}
