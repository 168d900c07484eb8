// The screens played through like a player: buttons pressed through their bindings, aim by
// dragging a finger, adverts answered by the scripted advert service, time in engine frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/platform/SafeFile.hpp"
#include "src/data/GameSettings.hpp"
#include "engine/services/ScriptedAdvertisingService.hpp"
#include "engine/services/ScriptedServices.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Sprite.hpp"
#include "play/PlayFixture.hpp"
#include "play/ScreenPaths.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/QVUtil.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/GameObjectPool.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/BGChangeManager.hpp"
#include "src/screens/BallChangeManager.hpp"
#include "src/screens/GachaManager.hpp"
#include "src/screens/GameMode.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/screens/PriceTag.hpp"
#include "src/screens/ItemRows.hpp"
#include "src/screens/ScreenSwitch.hpp"
#include "src/framework/ToastNotice.hpp"

namespace {

using namespace screens;
const std::string MENU = GAME + "/SystemMenu";  // the pause button and the menu it opens
const std::string MENU_CARD = MENU + "/Menu/Card";

class AppScreens : public ::testing::Test {
protected:
    void SetUp() override { Launch(); }

    // (Re)starts the app with scripted adverts that are ready and wait for the test's answer.
    void Launch(bool restart = false)
    {
        if (restart) game.Restart();
        ads = zb::InstallScriptedServices(game.engine()).ads;
        ads->SetAllReady(true);
        game.Frames(2);
    }
    // Changes the kept state as an earlier run would have left it, then starts the app again.
    template <class Change>
    void RelaunchWith(Change change)
    {
        change(SaveData::Instance()->save);
        SaveData::m_stime = 3;
        Launch(true);
    }

    SaveData::UserData& User() { return SaveData::Instance()->save.user; }
    bool Shown(const std::string& path) { return game.Object(path)->activeInHierarchy(); }
    std::string Text(const std::string& path) { return game.Find<zb::Label>(path)->text(); }
    // The one panel on screen (all six are direct children of the UI root).
    std::string ShownPanel()
    {
        std::string shown;
        for (const std::string& p : {TITLE, GAME, GAME_END, BALL_SHOP, GACHA, BG_SHOP})
            if (Shown(p)) shown += (shown.empty() ? "" : "+") + p.substr(p.rfind('/') + 1);
        return shown;
    }

    // Aims up and a little to the side and lets go, as a finger would.
    void Shoot(float side) { game.Drag({0, -300}, {side, 100}); }
    // Plays volleys until the game-over panel comes up (or the game-end screen, after a continue).
    bool PlayUntilLost(int maxTurns = 60)
    {
        InGame* controller = InGame::Instance();
        for (int turn = 0; turn < maxTurns; ++turn) {
            bool ready = game.FramesUntil(
                [&] {
                    return Shown(GAME + "/GameOver") || Shown(GAME_END) ||
                           (controller->m_mode == InGame::PLAY && !BallManager::Instance()->m_isStart &&
                            !controller->m_touch);
                },
                20.0f);
            if (!ready) return false;
            if (Shown(GAME + "/GameOver") || Shown(GAME_END)) return true;
            game.Frames(30);  // the row slide ends before the next aim is taken
            Shoot(turn % 2 == 0 ? 180.0f : -180.0f);
        }
        return false;
    }

    // From the title into a new game at triple speed, played until the game-over panel shows.
    void LoseAGame()
    {
        game.Click(TITLE + "/PlayButton");
        game.Frames(1);
        game.Click(GAME + "/Hud/FastButton");
        game.Click(GAME + "/Hud/FastButton");
        ASSERT_TRUE(PlayUntilLost()) << "the game was not lost";
        ASSERT_TRUE(Shown(GAME + "/GameOver"));
    }
    // A lost game ended without a continue: the game-end screen.
    void ReachGameEnd()
    {
        ASSERT_NO_FATAL_FAILURE(LoseAGame());
        game.Click(GAME + "/GameOver/EndButton");
        game.Frames(2);
        ASSERT_EQ(ShownPanel(), "GameEnd");
    }
    // Where every shown block and ball of the field is, to tell whether anything moved or changed.
    std::string Field()
    {
        std::string out;
        auto add = [&](zb::GameObject* parent) {
            if (!parent) return;
            for (size_t i = 0; i < parent->childCount(); ++i) {
                zb::GameObject* child = parent->GetChild(i);
                if (!child->activeSelf()) continue;
                zb::Vector3 p = child->transform().localPosition();
                out += child->name() + "@" + std::to_string(p.x) + "," + std::to_string(p.y) + ";";
            }
        };
        add(BlockManager::Instance()->m_makePos.get());
        add(&BallManager::Instance()->m_pool->gameObject());
        return out;
    }
    // The finger drags a shop's list (tiles `cell` apart) one tile at a time, slowly enough not to
    // fling it, until `tile` rests in the middle; then the list settles and the shop takes its choice.
    void ScrollShopTo(const std::string& shop, float cell, int tile)
    {
        zb::GameObject* list = game.Object(shop + "/List");
        ASSERT_NE(list, nullptr);
        auto resting = [&] { return static_cast<int>(std::lround(-list->transform().localPosition().x / cell)); };
        for (int step = 0; resting() != tile && step < 40; ++step) {
            float dir = resting() < tile ? -1.0f : 1.0f;  // the content moves left to reach later tiles
            game.Drag({-cell / 3 * dir, 60}, {cell * 2 / 3 * dir, 60}, 40);
            game.Seconds(0.6f);
        }
        ASSERT_EQ(resting(), tile);
        game.Seconds(0.4f);
    }
    void ScrollBgShopTo(int tile) { ScrollShopTo(BG_SHOP, 300, tile); }

    PlayFixture game;
    zb::ScriptedAdvertisingService* ads = nullptr;
};

TEST_F(AppScreens, ScreenFlowFromTitleThroughDrawAndShopToTheBadges)
{
    EXPECT_EQ(ShownPanel(), "Title");
    EXPECT_EQ(Text(TITLE + "/Version"), "1.0.3");

    game.Click(TITLE + "/PlayButton");
    game.Frames(1);
    EXPECT_EQ(ShownPanel(), "Game");
    game.Click(GAME + "/Hud/FastButton");  // 2x
    game.Click(GAME + "/Hud/FastButton");  // 3x: the turns go by faster
    ASSERT_TRUE(PlayUntilLost()) << "the game was not lost";
    ASSERT_TRUE(Shown(GAME + "/GameOver"));

    // Continue through an advert watched to the end; the next loss goes straight to the end.
    game.Click(GAME + "/GameOver/OneMoreButton");
    game.Frames(1);
    ASSERT_TRUE(ads->Answer(zb::ShowResult::Finished));
    game.Frames(2);
    EXPECT_FALSE(Shown(GAME + "/GameOver"));
    ASSERT_TRUE(PlayUntilLost()) << "the continued game was not lost";
    game.Frames(2);
    ASSERT_EQ(ShownPanel(), "GameEnd");
    int coins = User().coin;
    EXPECT_EQ(Text(GAME_END + "/Card/Coins/Count"), "x " + std::to_string(coins));

    // The draw: the player has saved up 150 coins; a draw leaves 50, the skin owned and new.
    User().coin = 150;
    game.Click(GAME_END + "/GachaButton");
    game.Frames(1);
    EXPECT_EQ(ShownPanel(), "Gacha");
    EXPECT_EQ(Text(GACHA + "/Coins/Count"), "x150");
    game.Click(GACHA + "/DrawButton");
    EXPECT_EQ(User().coin, 50);
    int won = -1;
    for (int i = 0; i < 23; ++i)
        if (User().ballListNew[static_cast<size_t>(i)] == 1) won = i;
    ASSERT_GE(won, 0);
    EXPECT_EQ(User().ballList[static_cast<size_t>(won)], 1);
    EXPECT_FALSE(Shown(GACHA + "/DrawButton"));
    EXPECT_FALSE(Shown(GACHA + "/BackButton"));
    ASSERT_TRUE(game.FramesUntil([&] { return Shown(GACHA + "/DoneButton"); }, 5.0f)) << "the draw never ended";
    EXPECT_TRUE(Shown(GACHA + "/Shade"));
    EXPECT_TRUE(Shown(GACHA + "/Machine/Prize"));
    game.Click(GACHA + "/DoneButton");
    EXPECT_TRUE(Shown(GACHA + "/DrawButton"));
    EXPECT_FALSE(Shown(GACHA + "/Shade"));

    game.Click(GACHA + "/BackButton");
    EXPECT_EQ(ShownPanel(), "GameEnd");
    game.Click(GAME_END + "/TitleButton");
    EXPECT_EQ(ShownPanel(), "Title");
    game.Seconds(0.3f);
    EXPECT_TRUE(Shown(TITLE + "/BallShopButton/Badge"));
    EXPECT_FALSE(Shown(TITLE + "/BgShopButton/Badge"));

    // The ball shop shows the won skin's badge; leaving it clears the marks, and the title's
    // badge goes 0.2 s later, not at once.
    game.Click(TITLE + "/BallShopButton");
    game.Frames(1);
    EXPECT_EQ(ShownPanel(), "BallChange");
    const std::string tile = BALL_SHOP + "/List/Grid/obj_" + std::to_string(won);
    EXPECT_TRUE(Shown(tile + "/Badge"));
    EXPECT_EQ(game.Find<zb::Sprite>(tile)->color(), zb::Color(1, 1, 1, 1));
    game.Click(BALL_SHOP + "/BackButton");
    EXPECT_EQ(ShownPanel(), "Title");
    EXPECT_EQ(User().ballListNew[static_cast<size_t>(won)], 0);
    game.Seconds(0.1f);
    EXPECT_TRUE(Shown(TITLE + "/BallShopButton/Badge"));
    game.Seconds(0.15f);
    EXPECT_FALSE(Shown(TITLE + "/BallShopButton/Badge"));
}

TEST_F(AppScreens, ContinueAdvertSkippedOrFailedLeavesTheLostGameAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(LoseAGame());
    InGame* controller = InGame::Instance();
    const std::string field = Field();
    const int coins = User().coin, score = BlockManager::Instance()->m_lastcount;
    const float speed = zb::Time::timeScale();

    // The continue offer cannot be paused away: no menu, time runs on.
    game.Click(MENU + "/PauseButton");
    game.Frames(3);
    EXPECT_FALSE(Shown(MENU + "/Menu"));
    EXPECT_EQ(zb::Time::timeScale(), speed);

    for (zb::ShowResult result : {zb::ShowResult::Skipped, zb::ShowResult::Failed}) {
        SCOPED_TRACE(result == zb::ShowResult::Skipped ? "skipped" : "failed");
        size_t asked = ads->shown().size();
        game.Click(GAME + "/GameOver/OneMoreButton");
        game.Frames(1);
        ASSERT_EQ(ads->shown().size(), asked + 1);
        EXPECT_EQ(ads->shown().back(), "onemore");
        ASSERT_TRUE(ads->Answer(result));
        game.Seconds(0.5f);
        EXPECT_EQ(ShownPanel(), "Game");
        EXPECT_TRUE(Shown(GAME + "/GameOver"));
        EXPECT_EQ(controller->m_mode, InGame::END);
        EXPECT_FALSE(controller->m_useOneMore);
        EXPECT_EQ(Field(), field);
        EXPECT_EQ(User().coin, coins);
        EXPECT_EQ(BlockManager::Instance()->m_lastcount, score);
        EXPECT_FALSE(SaveData::Instance()->save.m_isSave) << "a refused continue kept a game to resume";
    }

    // The offer still stands: watched to the end this time, the game goes on.
    game.Click(GAME + "/GameOver/OneMoreButton");
    game.Frames(1);
    ASSERT_TRUE(ads->Answer(zb::ShowResult::Finished));
    game.Frames(2);
    EXPECT_FALSE(Shown(GAME + "/GameOver"));
    EXPECT_EQ(controller->m_mode, InGame::PLAY);
    EXPECT_TRUE(controller->m_useOneMore);
}

TEST_F(AppScreens, CoinAdvertPaysOnceAShowingAndOnlyWhenWatchedToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(ReachGameEnd());
    const std::string button = GAME_END + "/CoinAdButton";
    const std::string label = GAME_END + "/Card/Coins/Count";
    const zb::Color white = QVUtil::SetColor(255, 255, 255, 255), grey = QVUtil::SetColor(100, 100, 100, 255);
    auto colour = [&] { return game.Find<zb::Sprite>(button)->color(); };
    User().coin = 40;
    EXPECT_TRUE(colour() == white);

    for (zb::ShowResult result : {zb::ShowResult::Skipped, zb::ShowResult::Failed}) {
        SCOPED_TRACE(result == zb::ShowResult::Skipped ? "skipped" : "failed");
        size_t asked = ads->shown().size();
        game.Click(button);
        ASSERT_EQ(ads->shown().size(), asked + 1);
        EXPECT_EQ(ads->shown().back(), "GetGold");
        ASSERT_TRUE(ads->Answer(result));
        game.Frames(5);
        EXPECT_EQ(User().coin, 40);
        EXPECT_TRUE(colour() == white) << "the button must stay usable";
        EXPECT_EQ(Text(label), "x 40");
    }

    size_t asked = ads->shown().size();
    game.Click(button);
    ASSERT_TRUE(ads->Answer(zb::ShowResult::Finished));
    EXPECT_TRUE(colour() == grey) << "the button greys at once";
    const int rewarded = User().coin;
    EXPECT_GE(rewarded, 40 + 60);
    EXPECT_LE(rewarded, 40 + 89);
    game.Frames(1);
    EXPECT_EQ(Text(label), "x " + std::to_string(rewarded));
    game.Click(button);  // greyed: only the click sound
    game.Frames(1);
    EXPECT_EQ(ads->shown().size(), asked + 1);
    EXPECT_EQ(User().coin, rewarded);

    // A new showing of the screen offers the reward again, if an advert is ready then.
    game.Click(GAME_END + "/GachaButton");
    game.Click(GACHA + "/BackButton");
    EXPECT_TRUE(colour() == white);
    ads->SetReady("GetGold", false);
    game.Click(GAME_END + "/GachaButton");
    game.Click(GACHA + "/BackButton");
    EXPECT_TRUE(colour() == grey);
    ads->SetReady("GetGold", true);  // ready too late for this showing
    game.Click(button);
    game.Frames(1);
    EXPECT_EQ(ads->shown().size(), asked + 1);

    // The reward reaches the save file a few frames later.
    Launch(true);
    EXPECT_EQ(User().coin, rewarded);
}

TEST_F(AppScreens, BackgroundBoughtFromTheGameEndNeedsMoreThanAHundredCoins)
{
    ASSERT_NO_FATAL_FAILURE(ReachGameEnd());
    const std::string name = ItemRows::NameOf(ItemRows::BgRow(1));
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(User().bgList[1], 0);

    struct Case {
        int coins, left;
        bool bought;
    };
    for (Case c : {Case{100, 100, false}, Case{101, 1, true}}) {
        SCOPED_TRACE("coins " + std::to_string(c.coins));
        User().coin = c.coins;
        game.Click(GAME_END + "/BgShopButton");
        game.Frames(1);
        ASSERT_EQ(ShownPanel(), "BGChange");
        ASSERT_NO_FATAL_FAILURE(ScrollBgShopTo(1));
        EXPECT_EQ(Text(BG_SHOP + "/Name"), "???");
        ASSERT_TRUE(Shown(BG_SHOP + "/BuyButton"));
        EXPECT_FALSE(Shown(BG_SHOP + "/SelectButton"));

        game.Click(BG_SHOP + "/BuyButton");
        EXPECT_EQ(Shown(BG_SHOP + "/Particle"), c.bought);
        game.Frames(1);
        EXPECT_EQ(User().coin, c.left);
        EXPECT_EQ(User().bgList[1], c.bought ? 1 : 0);
        EXPECT_EQ(User().bgListNew[1], c.bought ? 1 : 0);
        EXPECT_EQ(Text(BG_SHOP + "/Coins/Count"), "x" + std::to_string(c.left));
        EXPECT_EQ(Text(BG_SHOP + "/Name"), c.bought ? name : "???");
        EXPECT_EQ(Shown(BG_SHOP + "/BuyButton"), !c.bought);
        EXPECT_FALSE(Shown(BG_SHOP + "/SelectButton"));  // nothing is chosen from here
        EXPECT_EQ(User().bgSelectIndex, 0);

        game.Click(BG_SHOP + "/BackButton");
        EXPECT_EQ(ShownPanel(), "GameEnd");
    }

    // The purchase stays marked new on the way back; the title's badge follows it, the shop shows
    // it on the tile, and leaving the shop for the title clears it.
    game.Click(GAME_END + "/TitleButton");
    game.Seconds(0.3f);
    EXPECT_TRUE(Shown(TITLE + "/BgShopButton/Badge"));
    EXPECT_FALSE(Shown(TITLE + "/BallShopButton/Badge"));
    game.Click(TITLE + "/BgShopButton");
    game.Frames(1);
    EXPECT_TRUE(Shown(BG_SHOP + "/List/Grid/obj_1/Badge"));
    EXPECT_FALSE(Shown(BG_SHOP + "/List/Grid/obj_2/Badge"));
    game.Click(BG_SHOP + "/BackButton");
    EXPECT_EQ(ShownPanel(), "Title");
    EXPECT_EQ(User().bgListNew[1], 0);
    game.Seconds(0.3f);
    EXPECT_FALSE(Shown(TITLE + "/BgShopButton/Badge"));

    Launch(true);
    EXPECT_EQ(User().coin, 1);
    EXPECT_EQ(User().bgList[1], 1);
    EXPECT_EQ(User().bgListNew[1], 0);
}

TEST_F(AppScreens, BackgroundShopFromTheTitleSelectsAndSpendsNothing)
{
    RelaunchWith([](SaveData::Data& s) {
        s.user.coin = 500;
        s.user.bgList[2] = 1;
    });
    game.Click(TITLE + "/BgShopButton");
    game.Frames(1);
    ASSERT_EQ(ShownPanel(), "BGChange");

    ASSERT_NO_FATAL_FAILURE(ScrollBgShopTo(1));  // not owned: no name, nothing to press
    EXPECT_EQ(Text(BG_SHOP + "/Name"), "???");
    EXPECT_FALSE(Shown(BG_SHOP + "/SelectButton"));
    EXPECT_FALSE(Shown(BG_SHOP + "/BuyButton"));

    ASSERT_NO_FATAL_FAILURE(ScrollBgShopTo(2));
    EXPECT_EQ(Text(BG_SHOP + "/Name"), ItemRows::NameOf(ItemRows::BgRow(2)));
    ASSERT_TRUE(Shown(BG_SHOP + "/SelectButton"));
    EXPECT_FALSE(Shown(BG_SHOP + "/BuyButton"));

    game.Click(BG_SHOP + "/SelectButton");
    EXPECT_EQ(ShownPanel(), "Title");
    EXPECT_EQ(User().bgSelectIndex, 2);
    EXPECT_EQ(User().coin, 500);
    EXPECT_EQ(User().bgList[1], 0);
    game.Frames(1);
    const std::string picture = ItemRows::PictureOf(ItemRows::BgRow(2));
    EXPECT_EQ(game.Find<zb::Sprite>(TITLE + "/Background")->spriteName(), picture);

    game.Frames(4);
    Launch(true);
    EXPECT_EQ(User().bgSelectIndex, 2);
    EXPECT_EQ(User().coin, 500);
    EXPECT_EQ(game.Find<zb::Sprite>(TITLE + "/Background")->spriteName(), picture);
}

TEST_F(AppScreens, PauseStopsTimeOnTheSecondFrameAndResumeRestoresTheSpeed)
{
    game.Click(TITLE + "/PlayButton");
    game.Frames(1);
    game.Click(GAME + "/Hud/FastButton");
    ASSERT_EQ(zb::Time::timeScale(), 2.0f);
    InGame* controller = InGame::Instance();
    ASSERT_TRUE(game.FramesUntil([&] { return controller->m_mode == InGame::PLAY; }, 3.0f));
    game.Frames(30);
    Shoot(120.0f);
    game.Frames(2);
    ASSERT_TRUE(BallManager::Instance()->m_isStart) << "no volley in flight";

    game.Click(MENU + "/PauseButton");
    EXPECT_TRUE(Shown(MENU + "/Menu"));
    EXPECT_FALSE(Shown(MENU + "/PauseButton"));
    game.Frames(1);
    EXPECT_EQ(zb::Time::timeScale(), 2.0f);
    game.Frames(1);
    EXPECT_EQ(zb::Time::timeScale(), 0.0f);
    const std::string field = Field();
    const float clock = zb::Time::time();
    game.Seconds(1.0f);
    EXPECT_EQ(Field(), field) << "the volley moved while paused";
    EXPECT_EQ(zb::Time::time(), clock);

    game.Click(MENU_CARD + "/ResumeButton");
    EXPECT_EQ(zb::Time::timeScale(), 2.0f);
    EXPECT_FALSE(Shown(MENU + "/Menu"));
    EXPECT_TRUE(Shown(MENU + "/PauseButton"));
    game.Frames(2);
    EXPECT_NE(Field(), field);

    // Resumed before the second frame: the pending stop is cancelled.
    game.Click(MENU + "/PauseButton");
    game.Frames(1);
    game.Click(MENU_CARD + "/ResumeButton");
    game.Frames(3);
    EXPECT_EQ(zb::Time::timeScale(), 2.0f);

    // The way to the title always leaves time at the normal speed.
    game.Click(MENU + "/PauseButton");
    game.Frames(2);
    game.Click(MENU_CARD + "/TitleButton");
    EXPECT_EQ(zb::Time::timeScale(), 1.0f);
    EXPECT_EQ(ShownPanel(), "Title");
}

TEST_F(AppScreens, PutAwayInPlayTheGameComesBackToThePauseMenu)
{
    // On the title there is nothing to pause.
    game.engine().SetApplicationPaused(true);
    game.engine().SetApplicationPaused(false);
    game.Frames(2);
    EXPECT_EQ(ShownPanel(), "Title");

    game.Click(TITLE + "/PlayButton");
    InGame* controller = InGame::Instance();
    ASSERT_TRUE(game.FramesUntil([&] { return controller->m_mode == InGame::PLAY; }, 3.0f));
    game.Frames(30);
    Shoot(120.0f);
    game.Frames(2);
    ASSERT_TRUE(BallManager::Instance()->m_isStart) << "no volley in flight";

    game.engine().SetApplicationPaused(true);
    game.engine().SetApplicationPaused(false);
    EXPECT_TRUE(Shown(MENU + "/Menu"));
    game.Frames(2);
    const std::string field = Field();
    game.Seconds(1.0f);
    EXPECT_EQ(Field(), field) << "the volley went on behind the menu";

    game.Click(MENU_CARD + "/ResumeButton");
    EXPECT_EQ(zb::Time::timeScale(), 1.0f);
    game.Frames(2);
    EXPECT_NE(Field(), field);
}

TEST_F(AppScreens, PauseMenuSoundSwitchesFlipTheirIconsAndTheKeptFlags)
{
    struct Switch {
        const char* button;
        bool SaveData::UserData::*flag;
        const char* on;
        const char* off;
    };
    const Switch switches[] = {
        {"SoundButton", &SaveData::UserData::sound, "sound_icon1", "sound_off_icon1"},
        {"MusicButton", &SaveData::UserData::soundBg, "sound_icon", "sound_off_icon"},
    };
    auto icon = [&](const Switch& s) {
        return game.Find<zb::Sprite>(MENU_CARD + "/" + s.button + "/Icon")->spriteName();
    };

    game.Click(TITLE + "/PlayButton");
    game.Frames(1);
    game.Click(MENU + "/PauseButton");
    game.Frames(2);
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.button);
        EXPECT_TRUE(User().*s.flag);
        EXPECT_EQ(icon(s), s.on);
        game.Click(MENU_CARD + "/" + s.button);
        EXPECT_FALSE(User().*s.flag);
        EXPECT_EQ(icon(s), s.off);
        game.Click(MENU_CARD + "/" + s.button);
        EXPECT_TRUE(User().*s.flag);
        EXPECT_EQ(icon(s), s.on);
        game.Click(MENU_CARD + "/" + s.button);  // left off
    }

    // Both off reach the save file with its next write, the one after a volley; the next run
    // resumes that game with the menu showing them off.
    game.Click(MENU_CARD + "/ResumeButton");
    InGame* controller = InGame::Instance();
    ASSERT_TRUE(game.FramesUntil([&] { return controller->m_mode == InGame::PLAY; }, 3.0f));
    game.Frames(30);
    Shoot(120.0f);
    ASSERT_TRUE(game.FramesUntil([&] { return !BallManager::Instance()->m_isStart; }, 20.0f));
    game.Frames(10);
    Launch(true);
    ASSERT_EQ(ShownPanel(), "Game");
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.button);
        EXPECT_FALSE(User().*s.flag);
        EXPECT_EQ(icon(s), s.off);
    }
}

}  // namespace

TEST_F(AppScreens, TheFullScreenSwitchIsThereOnlyWhereThePlatformCanAndIsKept)
{
    const std::string button = MENU + "/Menu/Card/FullScreenButton";
    game.Click(TITLE + "/PlayButton");
    game.Frames(1);
    game.Click(MENU + "/PauseButton");
    game.Frames(2);
    EXPECT_FALSE(Shown(button)) << "a desktop window has no full screen switch";
    game.Click(MENU_CARD + "/ResumeButton");

    std::vector<bool> asked;
    GameSystemMenu::fullScreen = [&](bool on) { asked.push_back(on); };
    game.Click(MENU + "/PauseButton");
    game.Frames(2);
    ASSERT_TRUE(Shown(button));
    const auto icon = [&] { return game.Find<zb::Sprite>(button + "/Icon")->spriteName(); };
    EXPECT_EQ(icon(), "fullscreen_off_icon");
    game.Click(button);
    EXPECT_EQ(icon(), "fullscreen_icon");
    EXPECT_TRUE(GameSettings::Instance()->m_fullScreen);
    game.Click(button);
    game.Click(button);
    GameSystemMenu::fullScreen = nullptr;
    EXPECT_EQ(asked, (std::vector<bool>{true, false, true}));
    std::string error;
    GameSettings read;
    ASSERT_TRUE(read.FromJson(*zb::SafeFile::ReadAll(GameSettings::FilePath(), 4096, error), error)) << error;
    EXPECT_TRUE(read.m_fullScreen) << "not kept in the settings file";
}

TEST_F(AppScreens, TitleEntranceAndTheFirstGamesHintAreEffectScripts)
{
    // Launch left two frames: the buttons are still below the screen, the logo faint.
    const std::string play = TITLE + "/PlayButton";
    EXPECT_LT(game.Object(play)->transform().localPosition().y, -600);
    EXPECT_LT(game.Find<zb::Sprite>(TITLE + "/Logo")->alpha(), 0.3f);
    game.Seconds(2);
    EXPECT_EQ(game.Object(play)->transform().localPosition(), (zb::Vector3{0, -170, 0}));
    EXPECT_EQ(game.Object(TITLE + "/ShareButton")->transform().localPosition(), (zb::Vector3{255, -390, 0}));
    EXPECT_EQ(game.Find<zb::Sprite>(TITLE + "/Logo")->alpha(), 1);
    EXPECT_EQ(game.Object(TITLE + "/Logo")->transform().localScale(), zb::Vector3::One());

    // The first game of a run shows the aiming hint until the first touch; the next one does not.
    const std::string hand = GAME + "/Field/Hand";
    auto hintAfterPlay = [&] {
        game.Click(play);
        game.Seconds(1);
        return Shown(hand);
    };
    ASSERT_TRUE(hintAfterPlay());
    EXPECT_EQ(Text(hand + "/HintText"), "DRAG TO AIM");
    game.Seconds(0.5f);
    Shoot(150);
    EXPECT_FALSE(Shown(hand)) << "the touch puts the hint away";
    game.Click(MENU + "/PauseButton");
    game.Click(MENU_CARD + "/TitleButton");
    game.Seconds(1.5f);
    ASSERT_EQ(ShownPanel(), "Title");
    EXPECT_FALSE(hintAfterPlay()) << "once a run";
    Launch(true);
    game.Seconds(1.5f);
    EXPECT_TRUE(hintAfterPlay()) << "a new run hints again";
}

TEST_F(AppScreens, CoinRewardAndDrawRevealStartFromTheirHooks)
{
    ASSERT_NO_FATAL_FAILURE(ReachGameEnd());
    game.Seconds(1);
    const std::string coin = GAME_END + "/CoinReward";
    EXPECT_FALSE(Shown(coin));
    game.Click(GAME_END + "/CoinAdButton");
    ASSERT_TRUE(ads->Answer(zb::ShowResult::Finished));
    game.Frames(2);
    ASSERT_TRUE(Shown(coin)) << "the reward notification started the coin's flight";
    const zb::Vector3 purse = game.Object(GAME_END + "/Card/Coins/Icon")->transform().position();
    float closest = 1e9f;
    for (int i = 0; i < 150 && Shown(coin); ++i) {
        const zb::Vector3 at = game.Object(coin)->transform().position();
        closest = std::min(closest, std::hypot(at.x - purse.x, at.y - purse.y));
        game.Frames(1);
    }
    EXPECT_LT(closest, 1) << "it reaches the purse";
    EXPECT_FALSE(Shown(coin)) << "and goes";

    // The draw: the reveal event's hook pops the prize up past its size and settles it.
    User().coin = 150;
    game.Click(GAME_END + "/GachaButton");
    game.Seconds(0.5f);
    game.Click(GACHA + "/DrawButton");
    const std::string prize = GACHA + "/Machine/Prize";
    ASSERT_TRUE(game.FramesUntil([&] { return Shown(prize); }, 4));
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
        game.Frames(1);
        largest = std::max(largest, game.Object(prize)->transform().localScale().x);
    }
    EXPECT_NEAR(largest, 1.25f, 0.01f);
}

TEST_F(AppScreens, TheWayBackThroughThePauseMenuRefreshesTheTitleBadges)
{
    struct Case {
        std::vector<int32_t> SaveData::UserData::*marks;
        std::string shows, hides;
    };
    const Case cases[] = {
        {&SaveData::UserData::ballListNew, "/BallShopButton/Badge", "/BgShopButton/Badge"},
        {&SaveData::UserData::bgListNew, "/BgShopButton/Badge", "/BallShopButton/Badge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        game.Seconds(0.3f);
        game.Click(TITLE + "/PlayButton");
        game.Seconds(0.5f);
        // Won while away from the title (a draw or a purchase on the game-end screen).
        std::fill(User().ballListNew.begin(), User().ballListNew.end(), 0);
        std::fill(User().bgListNew.begin(), User().bgListNew.end(), 0);
        (User().*c.marks)[3] = 1;
        game.Click(MENU + "/PauseButton");
        game.Frames(3);
        game.Click(MENU_CARD + "/TitleButton");
        game.Seconds(0.3f);
        ASSERT_EQ(ShownPanel(), "Title");
        EXPECT_TRUE(Shown(TITLE + c.shows));
        EXPECT_FALSE(Shown(TITLE + c.hides));
    }
}

TEST_F(AppScreens, ThePauseButtonIsDimmedWithTheFieldWhileItCannotBeUsed)
{
    auto tint = [&] { return game.Find<zb::Sprite>(MENU + "/PauseButton/Icon")->color(); };
    EXPECT_EQ(tint(), zb::Color::White());
    ASSERT_NO_FATAL_FAILURE(LoseAGame());
    game.Frames(1);
    EXPECT_EQ(tint(), GameSystemMenu::PAUSE_DIMMED);
    EXPECT_EQ(game.Find<zb::Sprite>(MENU + "/PauseButton")->color(), GameSystemMenu::PAUSE_DIMMED);
    game.Click(GAME + "/GameOver/OneMoreButton");
    ASSERT_TRUE(ads->Answer(zb::ShowResult::Finished));
    game.Frames(2);
    EXPECT_EQ(tint(), zb::Color::White());
}

TEST_F(AppScreens, ShopArrowsStepOneTileAndShowOnlyWhereThereIsOne)
{
    struct Case {
        std::string openButton, shop;
        int tiles;
    };
    for (const Case& c : {Case{TITLE + "/BallShopButton", BALL_SHOP, 23}, Case{TITLE + "/BgShopButton", BG_SHOP, 29}}) {
        SCOPED_TRACE(c.shop);
        game.Click(c.openButton);
        game.Seconds(0.5f);
        auto* list = game.Find<zb::ScrollView>(c.shop + "/List");
        ASSERT_EQ(list->RestChildIndex(), 0);
        EXPECT_FALSE(Shown(c.shop + "/Arrows/Left"));
        EXPECT_TRUE(Shown(c.shop + "/Arrows/Right"));
        // Tapped where they are drawn: above the tiles, so the touch is theirs and not the list's.
        game.Tap(c.shop + "/Arrows/Right");
        game.Tap(c.shop + "/Arrows/Right");
        game.Seconds(0.6f);
        EXPECT_EQ(list->RestChildIndex(), 2);
        EXPECT_TRUE(Shown(c.shop + "/Arrows/Left"));
        game.Tap(c.shop + "/Arrows/Left");
        game.Seconds(0.6f);
        EXPECT_EQ(list->RestChildIndex(), 1);
        list->CenterOn(c.tiles - 1, true);
        game.Frames(1);
        EXPECT_TRUE(Shown(c.shop + "/Arrows/Left"));
        EXPECT_FALSE(Shown(c.shop + "/Arrows/Right"));
        game.Click(c.shop + "/BackButton");
        // Opened again, the shop starts at the current choice, not where it was left.
        game.Click(c.openButton);
        game.Frames(2);
        EXPECT_EQ(list->RestChildIndex(), 0);
        game.Click(c.shop + "/BackButton");
        game.Frames(2);
    }
}

TEST_F(AppScreens, SpendingButtonsAreGreyAndSaySoWithoutMoreThanThePrice)
{
    struct Case {
        int32_t coins;
        bool enough;
    };
    ScreenSwitch::ShowOnly(GameMode::GACHA);
    const std::string draw = GACHA + "/DrawButton";
    for (Case c : {Case{0, false}, Case{100, false}, Case{101, true}}) {
        SCOPED_TRACE(c.coins);
        User().coin = c.coins;
        game.Frames(1);
        EXPECT_EQ(game.Find<zb::Sprite>(draw)->spriteName(), c.enough ? "button_orange" : PriceTag::GREY_FACE);
        if (ToastNotice* old = ToastNotice::Current()) old->gameObject().SetActive(false);
        const float rest = game.Object(GACHA + "/Coins")->transform().localPosition().x;
        game.Click(draw);
        game.Frames(1);
        ToastNotice* notice = ToastNotice::Current();
        EXPECT_EQ(notice && notice->showing() && notice->text() == PriceTag::REFUSED_TEXT, !c.enough);
        EXPECT_EQ(User().coin, c.enough ? c.coins - 100 : c.coins);
        if (!c.enough) {
            game.Frames(3);
            EXPECT_NE(game.Object(GACHA + "/Coins")->transform().localPosition().x, rest);  // the counter shakes
            game.Seconds(PriceTag::SHAKE_SECONDS);
            EXPECT_EQ(game.Object(GACHA + "/Coins")->transform().localPosition().x, rest);
        }
    }
}

TEST_F(AppScreens, LabelsThatGrowStayInsideTheirBoxes)
{
    // Left and right edges in UI units of a widget drawn about its pivot.
    auto span = [&](const std::string& path, float width) {
        zb::GameObject* o = game.Object(path);
        const float x = o->transform().position().x;
        const zb::Widget* w = o->GetComponent<zb::Widget>();
        const float left = x - zb::Widget::PivotFraction(w->pivot()).x * width;
        return std::pair<float, float>{left, left + width};
    };
    auto printedWidth = [&](const std::string& path) { return game.Find<zb::Label>(path)->printedSize().x; };

    game.Click(TITLE + "/PlayButton");
    game.Seconds(1.5f);
    BallManager& balls = *BallManager::Instance();
    const std::string count = GAME + "/Hud/BallCount";
    const float iconRight = span(GAME + "/Hud/BallSkin", 34).second;
    const float speedLeft = span(GAME + "/Hud/FastButton", 100).first;
    const float handLeft = span(GAME + "/Field/Hand", 84).first, handRight = span(GAME + "/Field/Hand", 84).second;
    const float handBottom = game.Object(GAME + "/Field/Hand")->transform().position().y - 48;
    struct Count {
        int all, add;
    };
    for (Count c : {Count{1, 0}, Count{10, 0}, Count{100, 0}, Count{1000, 0}, Count{1, 1}, Count{10, 10},
                    Count{100, 100}, Count{1000, 1000}}) {
        SCOPED_TRACE(std::to_string(c.all) + " +" + std::to_string(c.add));
        balls.m_allCount = c.all;
        balls.m_addCount = c.add;
        balls.m_count = c.all;
        game.Frames(1);
        ASSERT_EQ(Text(count), BallManager::CounterText(c.all, c.add, c.all));
        auto [left, right] = span(count, printedWidth(count));
        EXPECT_GE(left, iconRight);
        EXPECT_LE(right, speedLeft);
        // The first game's hand hint stands clear of the count.
        const float countTop = game.Object(count)->transform().position().y + 22;
        EXPECT_TRUE(handBottom > countTop || handLeft > right || handRight < left);
    }

    // Push buttons: the icon and the caption stay inside the button's rounded ends.
    for (const std::string& button : {GAME_END + "/GachaButton", GAME_END + "/BgShopButton", GAME_END + "/PlayButton",
                                      GAME_END + "/CoinAdButton"}) {
        SCOPED_TRACE(button);
        const float w = static_cast<float>(game.Find<zb::Sprite>(button)->width());
        auto [bl, br] = span(button, w);
        const float iconW = static_cast<float>(game.Find<zb::Sprite>(button + "/Icon")->width());
        auto [il, ir] = span(button + "/Icon", iconW);
        auto [cl, cr] = span(button + "/Caption", printedWidth(button + "/Caption"));
        EXPECT_GE(std::min(il, cl), bl + 20);
        EXPECT_LE(std::max(ir, cr), br - 20);
        EXPECT_LE(ir, cl);  // side by side, not on top of each other
    }
}

TEST_F(AppScreens, ADrawNeedsMoreThanAHundredCoins)
{
    ASSERT_NO_FATAL_FAILURE(ReachGameEnd());
    struct Case {
        int coins, left;
        bool drawn;
    };
    for (Case c : {Case{99, 99, false}, Case{100, 100, false}, Case{101, 1, true}}) {
        SCOPED_TRACE("coins " + std::to_string(c.coins));
        User().coin = c.coins;
        const auto marks = User().ballListNew;  // the skin drawn is marked new, owned before or not
        game.Click(GAME_END + "/GachaButton");
        game.Frames(1);
        ASSERT_EQ(ShownPanel(), "Gacha");
        game.Click(GACHA + "/DrawButton");
        EXPECT_EQ(User().coin, c.left);
        EXPECT_EQ(Shown(GACHA + "/DrawButton"), !c.drawn);
        if (c.drawn) {
            EXPECT_NE(User().ballListNew, marks);
            ASSERT_TRUE(game.FramesUntil([&] { return Shown(GACHA + "/DoneButton"); }, 5.0f));
            game.Click(GACHA + "/DoneButton");
        } else {
            EXPECT_EQ(User().ballListNew, marks);
        }
        game.Click(GACHA + "/BackButton");
        ASSERT_EQ(ShownPanel(), "GameEnd");
    }
}

// Every one of the 23 skins is drawn with the same chance, owned or not: 23 000 draws put each
// within 0.01 of 1/23, where a draw one skin short (or one past the shop) gives one skin none.
TEST_F(AppScreens, TheDrawGivesEverySkinTheSameChance)
{
    ScreenSwitch::ShowOnly(GameMode::GACHA);  // the draw's panel, without a game played to reach it
    game.Frames(1);
    ASSERT_EQ(ShownPanel(), "Gacha");
    constexpr int SKINS = 23, DRAWS = SKINS * 1000;
    std::vector<int> drawn(SKINS, 0);
    for (int i = 0; i < DRAWS; ++i) {
        User().coin = 1000;
        std::fill(User().ballListNew.begin(), User().ballListNew.end(), 0);
        ASSERT_TRUE(game.Click(GACHA + "/DrawButton"));
        int won = -1;
        for (int skin = 0; skin < SKINS; ++skin)
            if (User().ballListNew[static_cast<size_t>(skin)] == 1) won = skin;
        ASSERT_GE(won, 0) << "draw " << i << " gave nothing";
        ++drawn[static_cast<size_t>(won)];
        GachaManager::Instance()->OnButtonDone();  // the result confirmed without its animation
    }
    for (int skin = 0; skin < SKINS; ++skin)
        EXPECT_NEAR(static_cast<double>(drawn[static_cast<size_t>(skin)]) / DRAWS, 1.0 / SKINS, 0.01)
            << "skin " << skin;
}

TEST_F(AppScreens, BallShopSelectsTheOwnedSkinInTheMiddle)
{
    RelaunchWith([](SaveData::Data& s) { s.user.ballList[3] = 1; });
    game.Click(TITLE + "/BallShopButton");
    game.Frames(1);
    ASSERT_EQ(ShownPanel(), "BallChange");

    ASSERT_NO_FATAL_FAILURE(ScrollShopTo(BALL_SHOP, 220, 2));  // not owned: nothing to press
    EXPECT_EQ(Text(BALL_SHOP + "/Name"), "???");
    EXPECT_FALSE(Shown(BALL_SHOP + "/SelectButton"));

    ASSERT_NO_FATAL_FAILURE(ScrollShopTo(BALL_SHOP, 220, 3));
    ASSERT_TRUE(Shown(BALL_SHOP + "/SelectButton"));
    game.Click(BALL_SHOP + "/SelectButton");
    EXPECT_EQ(ShownPanel(), "Title");
    EXPECT_EQ(User().selectIndex, 3);
    game.Frames(1);
    EXPECT_EQ(game.Find<zb::Sprite>(TITLE + "/Hero/Pulse/Ball")->spriteName(),
              ItemRows::PictureOf(ItemRows::BallRow(3)));

    game.Frames(4);
    Launch(true);
    EXPECT_EQ(User().selectIndex, 3);
}
