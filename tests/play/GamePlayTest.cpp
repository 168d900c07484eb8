// Whole games driven like a player: the title's play button, drags above the arrow through the
// touch dispatcher, the game-over panel's buttons, frames of the engine loop.
#include "engine/services/ScriptedAdvertisingService.hpp"
#include "engine/services/ScriptedServices.hpp"
#include "engine/ui/Label.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/SaveXml.hpp"
#include "tests/data/SaveTestFiles.hpp"
#include "tests/play/GameSteps.hpp"

using namespace steps;

TEST(GamePlay, AFreshGameShowsItsFirstRowAfterOneSecond)
{
    PlayFixture game;
    game.Click("UI Root/Title/PlayButton");
    game.Seconds(0.95f);
    EXPECT_TRUE(Field(game).empty());
    EXPECT_NE(InGame::Instance()->m_mode, InGame::PLAY);
    game.Seconds(0.1f);
    const auto row = Field(game);
    ASSERT_GE(row.size(), 3u);
    for (const SeenBlock& b : row) {
        EXPECT_EQ(b.y, 400);
        EXPECT_GE(b.count, 1);
        EXPECT_LE(b.count, 3);
    }
    EXPECT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
}

TEST(GamePlay, AVolleyOfNBallsFiresNBallsATenthOfASecondApart)
{
    PlayFixture game;
    StartGame(game);
    BallManager& balls = *BallManager::Instance();
    balls.m_count = balls.m_allCount = 5;

    const zb::Vector3 arrow = InGame::Instance()->m_arrowObj->transform().position();
    game.Drag({arrow.x, arrow.y + 40}, {arrow.x + 150, arrow.y + 500});  // released in the last frame
    std::vector<int> firedAtFrame;
    std::vector<std::string> counter;
    int left = balls.m_allCount;
    for (int frame = 1; frame <= 60; ++frame) {
        game.Frames(1);
        if (balls.m_allCount != left) {
            left = balls.m_allCount;
            firedAtFrame.push_back(frame);
            counter.push_back(balls.m_ballCountLabel->text());
        }
    }
    ASSERT_EQ(firedAtFrame.size(), 5u);
    EXPECT_EQ(left, 0);
    EXPECT_NEAR(firedAtFrame[0], 6, 1);  // 0.1 s after the release
    for (size_t i = 1; i < firedAtFrame.size(); ++i) EXPECT_NEAR(firedAtFrame[i] - firedAtFrame[i - 1], 6, 1) << i;
    EXPECT_EQ(counter.front(), "x4");
    EXPECT_EQ(counter.back(), "x0");
    EXPECT_LE(FlyingBalls(game), 5);
}

TEST(GamePlay, ATurnEndsWithANewRowAndTheFieldOneRowLower)
{
    PlayFixture game;
    StartGame(game);
    game.Seconds(0.6f);
    ASSERT_EQ(RowsY(game), -100);
    const auto before = Field(game);
    ASSERT_TRUE(PlayTurn(game));
    EXPECT_EQ(BlockManager::Instance()->makeCount, 2);
    EXPECT_EQ(RowsY(game), -200);
    int newRow = 0;
    for (const SeenBlock& b : Field(game)) newRow += b.y == 500 ? 1 : 0;  // 300 on the screen
    EXPECT_GE(newRow, 3);
    EXPECT_EQ(BlockManager::Instance()->m_label->text(), "1");
    // The first ball down set the next firing point on the floor line, inside the columns.
    const zb::Vector3 next = BallManager::Instance()->m_firstPos;
    EXPECT_EQ(next.y, -450);
    EXPECT_LE(std::abs(next.x), 300);
}

TEST(GamePlay, AShotInTheMomentBetweenTheLastBallHomeAndTheNewRowIsRefused)
{
    PlayFixture game;
    StartGame(game);
    game.Seconds(0.6f);
    BallManager& balls = *BallManager::Instance();
    Fire(game, {-120, 400});
    // The volley is home but the turn has not ended: no new row, no collected balls added yet.
    ASSERT_TRUE(game.FramesUntil([&] { return balls.m_isStart && FlyingBalls(game) > 0; }, 2.0f));
    ASSERT_TRUE(game.FramesUntil([&] { return FlyingBalls(game) == 0; }, 20.0f));
    ASSERT_EQ(BlockManager::Instance()->makeCount, 1);
    Fire(game, {150, 400});  // 8 frames: well inside the 0.2 s before the row comes
    EXPECT_FALSE(balls.m_isStart);
    game.Frames(4);
    EXPECT_EQ(FlyingBalls(game), 0);

    // Once the row is made the next shot goes, with the turn's own ball count.
    ASSERT_TRUE(game.FramesUntil([] { return BlockManager::Instance()->makeCount == 2; }, 1.0f));
    game.Seconds(0.6f);
    EXPECT_TRUE(PlayTurn(game));
    EXPECT_EQ(BlockManager::Instance()->makeCount, 3);
}

TEST(GamePlay, ABlockAtTheBottomLineEndsTheGame)
{
    PlayFixture game;
    StartGame(game);
    BallsMissEverything(false);
    int turns = 0;
    while (turns < 12 && PlayTurn(game)) ++turns;
    EXPECT_EQ(InGame::Instance()->m_mode, InGame::END);
    EXPECT_EQ(BlockManager::Instance()->makeCount, 8);  // the first row has come down to y -400
    EXPECT_TRUE(game.Object("UI Root/Game/GameOver")->activeSelf());
    EXPECT_FALSE(SaveData::Instance()->save.m_isSave);
}

TEST(GamePlay, TheIdleRuleEndsAGameWithNoHitAtElevenRows)
{
    PlayFixture game;
    StartGame(game);
    BallsMissEverything(true);
    int turns = 0;
    while (turns < 15 && PlayTurn(game)) ++turns;
    EXPECT_EQ(InGame::Instance()->m_mode, InGame::END);
    EXPECT_EQ(BlockManager::Instance()->makeCount, 11);
    EXPECT_EQ(InGame::Instance()->m_hitCount, 0);
}

TEST(GamePlay, AContinueResumesAndTheSecondGameOverOpensTheGameEndScreen)
{
    PlayFixture game;
    zb::ScriptedServices services = zb::InstallScriptedServices(game.engine());
    services.ads->SetAllReady(true);
    services.ads->SetAutoAnswer(zb::ShowResult::Finished);
    StartGame(game);
    BallsMissEverything(false);
    while (PlayTurn(game)) {}
    ASSERT_EQ(InGame::Instance()->m_mode, InGame::END);

    game.Click("UI Root/Game/GameOver/OneMoreButton");
    game.Frames(3);
    EXPECT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
    EXPECT_TRUE(InGame::Instance()->m_useOneMore);
    EXPECT_FALSE(game.Object("UI Root/Game/GameOver")->activeSelf());
    EXPECT_TRUE(SaveData::Instance()->save.m_isSave);  // saved right after the continue

    PlayTurn(game);
    game.Frames(2);
    EXPECT_EQ(InGame::Instance()->m_mode, InGame::STATY);
    EXPECT_TRUE(game.Object("UI Root/GameEnd")->activeSelf());
    EXPECT_FALSE(game.Object("UI Root/Game")->activeSelf());
    EXPECT_FALSE(game.Object("UI Root/Game/GameOver")->activeSelf());
    EXPECT_TRUE(Field(game).empty());
}

TEST(GamePlay, AGameClosedMidVolleyResumesAsItWasAfterTheLastTurn)
{
    PlayFixture game(3);
    StartGame(game);
    ASSERT_TRUE(PlayTurn(game, {100, 400}));
    ASSERT_TRUE(PlayTurn(game, {-200, 300}));
    game.Seconds(0.5f);  // the save is written a few frames after the slide
    const auto field = Field(game);
    const float rowsY = RowsY(game);
    const zb::Vector3 firing = BallManager::Instance()->m_firstPos;
    const int ballCount = BallManager::Instance()->m_count;
    const int rows = BlockManager::Instance()->makeCount;

    Fire(game, {0, 400});
    game.Seconds(0.4f);  // balls in flight, blocks being hit
    ASSERT_TRUE(BallManager::Instance()->m_isStart);
    game.Restart();
    game.Frames(3);

    EXPECT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
    EXPECT_TRUE(game.Object("UI Root/Game")->activeSelf());
    EXPECT_EQ(Field(game), field);
    EXPECT_EQ(RowsY(game), rowsY);
    EXPECT_EQ(BallManager::Instance()->m_firstPos, firing);
    EXPECT_EQ(InGame::Instance()->m_arrowObj->transform().localPosition(), firing);
    EXPECT_EQ(BallManager::Instance()->m_count, ballCount);
    EXPECT_EQ(BlockManager::Instance()->makeCount, rows);
    EXPECT_EQ(BlockManager::Instance()->m_label->text(), std::to_string(rows - 1));
    EXPECT_EQ(InGame::Instance()->m_hitCount, 1);  // exempt from the idle rule

    ASSERT_TRUE(PlayTurn(game));  // and it plays on
    EXPECT_EQ(BlockManager::Instance()->makeCount, rows + 1);
}

// A turn reaches the disk in the frame its row appears, as the field will stand once the row has
// slid in; a shot fired during the slide belongs to the next turn and is no part of it.
TEST(GamePlay, ATurnIsKeptTheMomentItsRowAppearsAndAShotDuringTheSlideIsNotInIt)
{
    PlayFixture game(3);
    StartGame(game);
    ASSERT_TRUE(PlayTurn(game, {100, 400}));
    const auto onDisk = [&] {
        SaveData::Data data;
        std::string error;
        EXPECT_TRUE(SaveXml::Read(savetest::ReadFile(game.dataDir() / "lib32" / "system32.dll"), data, error)) << error;
        return data;
    };
    const int rows = BlockManager::Instance()->makeCount;
    Fire(game, {-200, 300});
    ASSERT_TRUE(game.FramesUntil([&] { return BlockManager::Instance()->makeCount > rows; }, 30.0f));
    const auto field = Field(game);
    const float restingY = RowsY(game) - 100;  // where the slide that has just begun ends
    const SaveData::Data kept = onDisk();
    EXPECT_TRUE(kept.m_isSave);
    EXPECT_EQ(kept.data.score, rows + 1) << "the turn was not on disk when its row appeared";
    EXPECT_EQ(kept.data.boxListPosY, restingY);
    EXPECT_EQ(kept.data.blockList.size(), field.size());
    EXPECT_EQ(kept.user.bestScore, SaveData::Instance()->save.user.bestScore);

    Fire(game, {150, 400});  // during the slide
    ASSERT_TRUE(game.FramesUntil([&] { return FlyingBalls(game) > 0; }, 1.0f));
    game.Seconds(0.8f);  // the slide has ended with the shot's balls in flight
    ASSERT_EQ(RowsY(game), restingY);
    ASSERT_TRUE(BallManager::Instance()->m_isStart);
    EXPECT_EQ(onDisk(), kept) << "the save holds the volley in flight";

    game.Restart();
    game.Frames(3);
    EXPECT_EQ(Field(game), field);
    EXPECT_EQ(RowsY(game), restingY);
    EXPECT_EQ(BlockManager::Instance()->makeCount, rows + 1);
}

// Restart is published for a control of the play screen: a new game, and the kept game in
// progress goes with the old one, so neither the restart nor the next start brings the old field
// back (the fresh game is kept once its first row has slid in).
TEST(GamePlay, ARestartStartsAfreshAndForgetsTheKeptGame)
{
    PlayFixture game(3);
    StartGame(game);
    ASSERT_TRUE(PlayTurn(game));
    ASSERT_TRUE(PlayTurn(game));
    game.Seconds(0.5f);
    ASSERT_TRUE(SaveData::Instance()->save.m_isSave);

    const zb::Operation* restart = InGame::Instance()->Operations().Find("Restart");
    ASSERT_NE(restart, nullptr);
    restart->call(*InGame::Instance(), {});
    game.Frames(3);
    EXPECT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
    EXPECT_EQ(BlockManager::Instance()->makeCount, 1);
    EXPECT_FALSE(SaveData::Instance()->save.m_isSave);
    const auto fresh = Field(game);

    game.Seconds(0.6f);
    game.Restart();
    game.Frames(3);
    EXPECT_EQ(BlockManager::Instance()->makeCount, 1);
    EXPECT_EQ(Field(game), fresh);
}

// A volley whose balls all stop short of home (caught on something) still ends its turn: 3 s
// after the last ball stopped moving, and not before (the new row follows 0.2 s later).
TEST(GamePlay, ATurnWhoseBallsStopShortOfHomeEndsThreeSecondsLater)
{
    struct Case {
        float seconds;  // after the balls stopped
        bool turnEnded;
    };
    for (const Case c : {Case{2.9f, false}, Case{3.5f, true}}) {
        SCOPED_TRACE(c.seconds);
        PlayFixture game;
        StartGame(game);
        const int rows = BlockManager::Instance()->makeCount;
        Fire(game, {-120, 400});
        game.Seconds(0.3f);
        ASSERT_GT(FlyingBalls(game), 0);
        zb::GameObject* pool = game.Object(BALLS);
        for (size_t i = 0; i < pool->childCount(); ++i)
            if (pool->GetChild(i)->activeSelf()) pool->GetChild(i)->GetComponent<Ball>()->m_isStop = true;
        game.Seconds(c.seconds);
        EXPECT_EQ(BlockManager::Instance()->makeCount > rows, c.turnEnded);
    }
}
