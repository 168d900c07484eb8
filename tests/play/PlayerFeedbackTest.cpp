// What the player is shown about the game's own state: the block that ended the game, the
// character beside the firing point, a full volley, and the aiming hint that goes once learnt and
// rests under the pause menu. Played through touches, button bindings and engine frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/ScriptedAdvertisingService.hpp"
#include "engine/services/ScriptedServices.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "play/GameSteps.hpp"
#include "play/PlayFixture.hpp"
#include "play/ScreenPaths.hpp"
#include "src/data/GameSettings.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/BallChangeManager.hpp"
#include "src/screens/GameEndInfo.hpp"
#include "src/screens/PriceTag.hpp"
#include "play/KeptBlocks.hpp"

namespace {

using namespace screens;
const std::string FIELD = GAME + "/Field";

// A game in progress as the save keeps it, resumed from the title's Play: rows made, balls, the
// firing point and the blocks at their field heights.
void ResumeKept(PlayFixture& game, int rows, int balls, float arrowX, std::vector<SaveRecords::BlockInfo> blocks)
{
    SaveRecords::Data& save = SaveData::Instance()->save;
    save.m_isSave = true;
    save.data.score = rows;
    save.data.ballCount = balls;
    save.data.boxListPosY = -100.0f * float(rows);
    save.data.arrowX = arrowX;
    save.data.arrowY = -450;
    for (auto& b : blocks) b.y -= save.data.boxListPosY;
    save.data.blockList = std::move(blocks);
    game.Click(TITLE + "/PlayButton");
    ASSERT_TRUE(game.FramesUntil([] { return InGame::Instance()->FieldSettled(); }, 3.0f));
    game.Frames(2);
}

bool Shown(PlayFixture& game, const std::string& path) { return game.Object(path)->activeInHierarchy(); }

}  // namespace

TEST(EndOfGame, TheBlockThatReachedTheLineStaysInViewUnderThePanel)
{
    zb::Log::SetEnabled(false);
    for (BLOCK_TYPE kind : {BLOCK_TYPE::NORMAL, BLOCK_TYPE::TURN}) {
        SCOPED_TRACE(std::string(BlockTypeName(kind)));
        PlayFixture game(3);
        game.Seconds(1.5f);
        // One row above the line: the next slide brings it down.
        ResumeKept(game, 40, 1, 0, {At(-200, -360, 57, kind)});
        steps::Fire(game, {300, 300});
        ASSERT_TRUE(game.FramesUntil([&] { return Shown(game, GAME + "/GameOver"); }, 15.0f));
        ASSERT_TRUE(Shown(game, FIELD + "/EndMark"));
        const zb::Vector3 mark = game.Object(FIELD + "/EndMark")->transform().localPosition();
        EXPECT_FLOAT_EQ(mark.x, -200);
        EXPECT_LE(mark.y, -380) << "on the line";
        const float rowsY = steps::RowsY(game);
        for (const steps::SeenBlock& b : steps::Field(game))
            EXPECT_GT(b.y + rowsY, 0) << "the block itself went back to its pool, only the new row is left";
        EXPECT_EQ(game.Find<zb::Label>(FIELD + "/EndMark/Count")->text(), "57");
        EXPECT_EQ(game.Object(FIELD + "/EndMark")->transform().localEulerZ(), kind == BLOCK_TYPE::TURN ? 45.0f : 0.0f);
        game.Click(GAME + "/GameOver/EndButton");
        game.Frames(2);
        EXPECT_FALSE(Shown(game, FIELD + "/EndMark")) << "gone with the game";
    }
}

TEST(Launcher, TheCharacterStandsWholeInsideTheField)
{
    zb::Log::SetEnabled(false);
    for (float arrowX : {-300.0f, -280.0f, -250.0f, 0.0f, 250.0f, 300.0f}) {
        SCOPED_TRACE(arrowX);
        PlayFixture game(3);
        game.Seconds(1.5f);
        ResumeKept(game, 5, 1, arrowX, {At(0, 300, 3)});
        const zb::GameObject* body = game.Object(FIELD + "/Character/Body");
        const float x = body->transform().position().x;
        const float half = float(body->GetComponent<zb::Sprite>()->width()) / 2;
        EXPECT_GE(x - half, -350.0f);
        EXPECT_LE(x + half, 350.0f);
        EXPECT_GT(std::abs(x - arrowX), 20.0f) << "beside the firing point, not over the ball";
    }
}

TEST(BallCount, AFullVolleySaysSoAndPromisesNoMore)
{
    struct Case {
        int all, add, volley;
        const char* shown;
    };
    const Case cases[] = {
        {1, 0, 1, "x1"},
        {12, 3, 40, "x12 [ffff00]+3"},
        {0, 2, 998, "x0 [ffff00]+2 FULL"},
        {0, 5, 998, "x0 [ffff00]+2 FULL"},
        {991, 1, 1000, "x991 [ffff00]FULL"},
        {1000, 0, 1000, "x1000 [ffff00]FULL"},
        {999, 0, 999, "x999"},
        {10, 100, 0, "x10 [ffff00]+100"},  // no volley known: every collected ball
    };
    for (const Case& c : cases)
        EXPECT_EQ(BallManager::CounterText(c.all, c.add, c.volley), c.shown)
            << c.all << " " << c.add << " " << c.volley;
}

TEST(AimHint, ShowsUntilTheFirstShotsThenNeverAgain)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(4);
    const std::string hand = FIELD + "/Hand";
    int runs = 0;
    for (; runs < 5; ++runs) {
        game.Seconds(1.5f);
        steps::StartGame(game);
        game.Seconds(1.5f);
        if (!Shown(game, hand)) break;
        EXPECT_TRUE(steps::PlayTurn(game));
        game.Restart();
    }
    EXPECT_EQ(runs, InGame::AIM_HINT_SHOTS) << "one run per shot until the hint is learnt";
    EXPECT_EQ(GameSettings::Instance()->m_aimHintShots, InGame::AIM_HINT_SHOTS);
    // Never again, on a resumed game either.
    EXPECT_TRUE(steps::PlayTurn(game));
    game.Restart();
    game.Seconds(1.5f);
    ASSERT_TRUE(SaveData::Instance()->save.m_isSave);
    game.Click(TITLE + "/PlayButton");
    game.Seconds(2);
    EXPECT_FALSE(Shown(game, hand));
}

TEST(AimHint, RestsUnderThePauseMenuAndComesBackAfterIt)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(4);
    game.Seconds(1.5f);
    steps::StartGame(game);
    game.Seconds(1.5f);
    const std::string hand = FIELD + "/Hand";
    ASSERT_TRUE(Shown(game, hand));
    game.Click(GAME + "/SystemMenu/PauseButton");
    game.Seconds(1);
    EXPECT_FALSE(Shown(game, hand));
    // Nothing moves under the menu: the engine may rest until input comes.
    EXPECT_GT(game.engine().RestAllowance(), 0.0);
    game.Click(GAME + "/SystemMenu/Menu/Card/ResumeButton");
    game.Frames(2);
    EXPECT_TRUE(Shown(game, hand));
    const float x = game.Object(hand)->transform().localPosition().x;
    game.Seconds(0.2f);
    EXPECT_NE(game.Object(hand)->transform().localPosition().x, x) << "and sways again";
}

TEST(Clicks, ThePauseButtonAndEverySwitchClickMidVolleyAndUnderThePause)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(4);
    game.Seconds(1.5f);
    ResumeKept(game, 20, 200, 0, {At(-300, 300, 900), At(-200, 300, 900), At(0, 300, 900), At(200, 300, 900)});
    steps::Fire(game, {200, 300});
    game.Seconds(2);  // the volley's hits sound all the time now
    auto clicks = [] {
        int n = 0;
        for (const zb::AudioPlay& p : zb::Audio::Recording()->plays()) n += p.name == "SE/bt.wav";
        return n;
    };
    const std::string card = GAME + "/SystemMenu/Menu/Card/";
    for (const std::string& button :
         {GAME + "/SystemMenu/PauseButton", card + "SoundButton", card + "SoundButton", card + "MusicButton",
          card + "MusicButton", card + "AimGuideButton", card + "ColourBlindButton", card + "ResumeButton"}) {
        const int before = clicks();
        game.Click(button);
        EXPECT_EQ(clicks(), before + 1) << button;
    }
}

TEST(PriceRule, SaysOnceWhatIsSpentOrHowManyCoinsAreMissing)
{
    struct Case {
        int coins;
        const char* said;
    };
    const Case cases[] = {
        {0, "A draw needs 101 coins: 101 to go"},  {50, "A draw needs 101 coins: 51 to go"},
        {100, "A draw needs 101 coins: 1 to go"},  {101, "A draw spends 100 of your coins"},
        {5000, "A draw spends 100 of your coins"},
    };
    for (const Case& c : cases) EXPECT_EQ(PriceTag::RuleText("A draw", c.coins, 100), c.said) << c.coins;
}

TEST(GameEnd, ANewBestIsCelebratedOnceAndTheFreeCoinsSayWhyTheyAreGone)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(3);
    zb::ScriptedAdvertisingService* ads = zb::InstallScriptedServices(game.engine()).ads;
    ads->SetAllReady(true);
    game.Seconds(1.5f);
    auto fanfares = [] {
        int n = 0;
        for (const zb::AudioPlay& p : zb::Audio::Recording()->plays()) n += p.name.find("best") != std::string::npos;
        return n;
    };
    const std::string newBest = GAME_END + "/Card/NewBest";
    const std::string caption = GAME_END + "/CoinAdButton/Caption";
    struct Case {
        int rows, best;
        bool celebrated;
    };
    for (const Case c : {Case{40, 20, true}, Case{12, 39, false}, Case{39, 39, false}}) {
        SCOPED_TRACE(c.rows);
        SaveData::Instance()->save.user.bestScore = c.best;
        ResumeKept(game, c.rows, 1, 0, {At(-200, -360, 57)});
        steps::Fire(game, {300, 300});
        ASSERT_TRUE(game.FramesUntil([&] { return Shown(game, GAME + "/GameOver"); }, 15.0f));
        const int before = fanfares();
        game.Click(GAME + "/GameOver/EndButton");
        game.Frames(3);
        ASSERT_TRUE(Shown(game, GAME_END));
        EXPECT_EQ(Shown(game, newBest), c.celebrated);
        EXPECT_EQ(fanfares(), before + (c.celebrated ? 1 : 0));
        EXPECT_EQ(game.Find<zb::Label>(caption)->text(), GameEndInfo::COIN_AD_TEXT);
        // The draw and back: the same screen, not a second celebration.
        game.Click(GAME_END + "/GachaButton");
        game.Frames(2);
        game.Click(GACHA + "/BackButton");
        game.Frames(2);
        EXPECT_EQ(Shown(game, newBest), c.celebrated);
        EXPECT_EQ(fanfares(), before + (c.celebrated ? 1 : 0));
        game.Click(GAME_END + "/CoinAdButton");
        ASSERT_TRUE(ads->Answer(zb::ShowResult::Finished));
        game.Frames(2);
        EXPECT_EQ(game.Find<zb::Label>(caption)->text(), GameEndInfo::COIN_AD_USED_TEXT);
        game.Click(GAME_END + "/TitleButton");
        game.Frames(2);
    }
    // No advert to be had: the button says so from the start.
    ads->SetAllReady(false);
    ResumeKept(game, 5, 1, 0, {At(-200, -360, 57)});
    steps::Fire(game, {300, 300});
    ASSERT_TRUE(game.FramesUntil([&] { return Shown(game, GAME + "/GameOver"); }, 15.0f));
    game.Click(GAME + "/GameOver/EndButton");
    game.Frames(3);
    EXPECT_EQ(game.Find<zb::Label>(caption)->text(), GameEndInfo::COIN_AD_NOT_READY_TEXT);
}

TEST(Title, ShowsTheBestScoreOnceThereIsOne)
{
    zb::Log::SetEnabled(false);
    PlayFixture game(3);
    game.Seconds(1.5f);
    EXPECT_FALSE(Shown(game, TITLE + "/Best")) << "no best before the first game";
    SaveData::Instance()->save.user.bestScore = 1234;
    game.Frames(1);
    EXPECT_TRUE(Shown(game, TITLE + "/Best"));
    EXPECT_EQ(game.Find<zb::Label>(TITLE + "/Best/Text")->text(), "BEST 1234");
}

TEST(Shops, TheBallShopOpensAtTheNewestWonSkinAndALockedSceneTellsWhereItIsBought)
{
    struct Case {
        std::vector<int> owned, fresh;
        int selected, opens;
    };
    const Case cases[] = {
        {{0}, {}, 0, 0},     {{0, 3, 7}, {}, 3, 3}, {{0, 3, 7}, {7}, 0, 7}, {{0, 3, 7, 12}, {3, 12}, 7, 12},
        {{0, 3}, {5}, 3, 3},  // a mark on a skin not owned is not a win
    };
    for (const Case& c : cases) {
        SaveRecords::UserData user;
        for (int i : c.owned) SaveRecords::UserData::SetItemFlag(user.ballList, i, 1);
        for (int i : c.fresh) SaveRecords::UserData::SetItemFlag(user.ballListNew, i, 1);
        user.selectIndex = c.selected;
        EXPECT_EQ(BallChangeManager::OpeningItem(user, 23), c.opens) << c.opens;
    }

    zb::Log::SetEnabled(false);
    PlayFixture game(3);
    game.Seconds(1.5f);
    SaveRecords::UserData::SetItemFlag(SaveData::Instance()->save.user.ballList, 9, 1);
    SaveRecords::UserData::SetItemFlag(SaveData::Instance()->save.user.ballListNew, 9, 1);
    game.Click(TITLE + "/BallShopButton");
    game.Seconds(1);
    EXPECT_EQ(BallChangeManager::Instance()->m_nowSelect, 9) << "opened at the new skin";
    game.Click(BALL_SHOP + "/BackButton");
    game.Seconds(1);
    game.Click(TITLE + "/BgShopButton");
    game.Seconds(1);
    EXPECT_FALSE(Shown(game, BG_SHOP + "/LockedHint")) << "on the owned first scene";
    game.Tap(BG_SHOP + "/Arrows/Right");
    game.Seconds(1);
    EXPECT_TRUE(Shown(game, BG_SHOP + "/LockedHint"));
    EXPECT_EQ(game.Find<zb::Label>(BG_SHOP + "/Name")->text(), "???");
}

TEST(BlockCounts, TheLongestCountStaysInsideItsFaceAndClearOfTheMark)
{
    zb::Log::SetEnabled(false);
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "colour-blind" : "colours");
        PlayFixture game(3);
        game.Seconds(1.5f);
        GameSettings::Instance()->m_colourBlind = marks;
        ResumeKept(game, 30, 1, 0, {At(-200, 200, 9999), At(200, 200, 9999, BLOCK_TYPE::TURN), At(0, 100, 7)});
        zb::GameObject* rows = game.Object(steps::ROWS);
        int checked = 0;
        for (size_t i = 0; i < rows->childCount(); ++i) {
            zb::GameObject* block = rows->GetChild(i);
            if (!block->activeSelf()) continue;
            const zb::Label* count = block->FindChild("Pop/Normal/Count")->GetComponent<zb::Label>();
            const zb::Vector2 printed = count->printedSize();
            const float y = count->transform().localPosition().y;
            const bool diamond = block->transform().localEulerZ() != 0;
            SCOPED_TRACE(count->text() + (diamond ? " diamond" : " square"));
            if (diamond) {
                // Upright in the field at 1.3 of the block's 0.7; the face turned 45 degrees is
                // the diamond |x| + |y| <= 48.5, its rim 4 units wide.
                const float scale = 1.3f * 0.7f;
                EXPECT_EQ(y, 0.0f);
                EXPECT_LE((printed.x / 2 + printed.y / 2) * scale, 44.5f);
            } else {
                EXPECT_LE(printed.x / 2, 41.0f) << "clear of the face's rim";
                EXPECT_LE(y + printed.y / 2, 41.0f);
            }
            const zb::GameObject* mark = block->FindChild("Pop/Normal/Mark");
            EXPECT_EQ(mark->activeSelf(), marks);
            if (marks && !diamond) {
                const float markTop = mark->transform().localPosition().y + 19;
                EXPECT_GE(y - printed.y / 2, markTop) << "the count stands above its mark";
            }
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
}
