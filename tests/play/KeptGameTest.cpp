// The save as the player meets its troubles: a write that fails is told on screen once and
// tried again; a kept game the field cannot play is dropped at start while the coins, the best
// score and the items stay; save files at the 32-bit limits play without a counter wrapping.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "data/SaveTestFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/SaveXml.hpp"
#include "src/framework/ToastNotice.hpp"
#include "src/game/SavedGameCheck.hpp"
#include "tests/play/GameSteps.hpp"
#include "tests/play/ScreenPaths.hpp"

using namespace steps;
namespace fs = std::filesystem;

namespace {
// Parses the save file itself rather than the live SaveData, so a test can tell what was written
// from what is merely held in memory. A parse error is recorded as a failure, and the test goes on
// with whatever was read.
SaveData::Data OnDisk(PlayFixture& game)
{
    SaveData::Data data;
    std::string error;
    EXPECT_TRUE(SaveXml::Read(savetest::ReadFile(game.dataDir() / "lib32" / "system32.dll"), data, error)) << error;
    return data;
}
// Meant for the whileClosed step of Restart: the old engine is gone by then, so its quit handlers
// cannot write over the planted bytes, and the new engine has not yet started.
void PutSave(PlayFixture& game, const std::string& bytes)
{
    const fs::path file = game.dataDir() / "lib32" / "system32.dll";
    // No backup of an earlier save may remain beside the planted file. Removing a file that is not
    // there is no error.
    fs::remove(file.string() + ".bak");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next engine starts.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}
bool Showing(const std::string& path, PlayFixture& game) { return game.Object(path)->activeSelf(); }

// Error lines of the log while alive.
class ErrorLines {
public:
    // The sink holds this object's address, so the object must stay where it was built until the
    // destructor clears the sink.
    ErrorLines()
    {
        zb::Log::SetSink([this](zb::LogLevel level, std::string_view line) {
            if (level == zb::LogLevel::Error || level == zb::LogLevel::Alert) m_lines.emplace_back(line);
        });
    }
    ~ErrorLines() { zb::Log::SetSink({}); }
    bool Has(std::string_view part) const
    {
        for (const std::string& line : m_lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    // Copies of the lines, since the sink gets only a view of each.
    std::vector<std::string> m_lines;
};
}  // namespace

// Row counts traced: the game starts with 1 row and the first turn makes 2, which is saved. The
// two turns with failing writes bring it to 4 while the file still says 2, and the last turn saves
// 5.
TEST(KeptGame, AFailedSaveIsToldOnScreenOnceAndTriedAgainAtTheNextChange)
{
    PlayFixture game;
    StartGame(game);
    ASSERT_TRUE(PlayTurn(game));
    game.Seconds(0.5f);  // its save is written

    auto told = [] { return ToastNotice::Current() && ToastNotice::Current()->showing(); };
    zb::SafeFile::SetFailAfterBytesForTests(10);  // a full disk
    const int rows = BlockManager::Instance()->makeCount;
    Fire(game, {-120, 400});
    ASSERT_TRUE(game.FramesUntil(told, 20.0f)) << "the failed write was not told";
    EXPECT_EQ(ToastNotice::Current()->text(), "Progress could not be saved");
    // Waits for the notice to go away as well as for the new row, otherwise the check after the
    // next shot would see this first notice.
    ASSERT_TRUE(game.FramesUntil([&] { return BlockManager::Instance()->makeCount > rows && !told(); }, 20.0f));
    // The next turn's writes fail too: not told again.
    Fire(game, {150, 400});
    // Up to 8 s of frames in which the second turn also plays out, so this both watches for a
    // notice and passes the time.
    EXPECT_FALSE(game.FramesUntil(told, 8.0f));
    ASSERT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
    // Proves that the second turn really ended in those 8 s. Without it, the missing notice could
    // just mean that no new turn had come to be saved.
    ASSERT_GT(BlockManager::Instance()->makeCount, rows + 1);
    EXPECT_EQ(OnDisk(game).data.score, rows) << "the failing writes reached the disk";

    zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
    ASSERT_TRUE(PlayTurn(game));
    game.Seconds(0.3f);
    EXPECT_EQ(OnDisk(game).data.score, BlockManager::Instance()->makeCount);
    EXPECT_FALSE(told());
}

// Each case changes one thing in a save taken from real play, so a refusal comes from that change.
// The unchanged save runs first as the control.
TEST(KeptGame, AKeptGameTheFieldCannotPlayIsDroppedAndTheRestKept)
{
    PlayFixture game(3);
    StartGame(game);
    ASSERT_TRUE(PlayTurn(game, {100, 400}));
    ASSERT_TRUE(PlayTurn(game, {-200, 300}));
    game.Seconds(0.5f);
    SaveData::Data kept = OnDisk(game);
    ASSERT_TRUE(kept.m_isSave);
    // The cases below read and copy blockList[0], so the list must have a block.
    ASSERT_FALSE(kept.data.blockList.empty());
    // Values set by hand, so that user data reset along with the dropped game would show up in the
    // comparisons.
    kept.user.coin = 29;
    kept.user.bestScore = 41;
    SaveRecords::UserData::SetItemFlag(kept.user.ballList, 7, 1);

    const float nan = NAN, inf = INFINITY;
    struct Case {
        const char* what;
        std::function<void(SaveRecords::GameData&)> change;  // nothing: the game as kept
        bool playable;
    };
    const Case cases[] = {
        {"the game as kept", {}, true},
        {"no ball", [](auto& g) { g.ballCount = 0; }, false},
        {"negative balls", [](auto& g) { g.ballCount = -4; }, false},
        {"tens of thousands of balls", [](auto& g) { g.ballCount = 30000; }, false},
        {"firing x not a number", [&](auto& g) { g.arrowX = nan; }, false},
        {"firing y infinite", [&](auto& g) { g.arrowY = inf; }, false},
        {"firing point off the field", [](auto& g) { g.arrowX = 5000; }, false},
        {"firing point above the floor", [](auto& g) { g.arrowY = 200; }, false},
        {"rows not a number", [&](auto& g) { g.boxListPosY = nan; }, false},
        {"rows far from where the turns put them", [](auto& g) { g.boxListPosY += 5000; }, false},
        {"an empty field far from where the turns put it",
         [](auto& g) {
             // With no blocks left, no block position can give the save away, so the height of the
             // rows has to be refused by itself.
             g.blockList.clear();
             g.boxListPosY = 40000;
         },
         false},
        {"a block not a number", [&](auto& g) { g.blockList[0].x = nan; }, false},
        {"a block at infinity", [&](auto& g) { g.blockList[0].y = -inf; }, false},
        {"a block off the field", [](auto& g) { g.blockList[0].x = 2000; }, false},
        {"more blocks than the field shows", [](auto& g) { g.blockList.resize(64, g.blockList[0]); }, false},
        {"5000 stacked blocks", [](auto& g) { g.blockList.resize(5000, g.blockList[0]); }, false},
        {"no rows made", [](auto& g) { g.score = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so changes do not add up.
        SaveData::Data planted = kept;
        if (c.change) c.change(planted.data);
        const std::string bytes = SaveXml::Write(planted);
        ASSERT_LT(bytes.size(), 1u << 20);
        // Listens from before the restart, because the refusal is logged while the new engine
        // starts and loads.
        ErrorLines errors;
        game.Restart([&] { PutSave(game, bytes); });
        game.Frames(5);

        const SaveData::Data& now = SaveData::Instance()->save;
        EXPECT_EQ(now.user, kept.user);
        EXPECT_EQ(Showing(screens::GAME, game), c.playable);
        EXPECT_EQ(Showing(screens::TITLE, game), !c.playable);
        EXPECT_EQ(now.m_isSave, c.playable);
        EXPECT_EQ(errors.Has("cannot be played"), !c.playable);
        // The rest concerns dropped games: the resumed one is on the play screen, with no title to
        // start from.
        if (c.playable) continue;
        // Dropped for good: the next start does not resume it.
        EXPECT_FALSE(OnDisk(game).m_isSave);
        EXPECT_EQ(OnDisk(game).user, kept.user);
        // And a new game plays.
        StartGame(game);
        EXPECT_TRUE(PlayTurn(game));
    }
}

namespace {
// A solid block as the player sees it.
struct Look {
    float x, y;
    std::string sprite, text;
    bool operator==(const Look&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Look& l)
{
    return out << l.sprite << " \"" << l.text << "\" at " << l.x << "," << l.y;
}
}  // namespace

// A resumed field looks as it was left: the harder blocks' look of a block not hit yet, and the
// damage state of every hit one.
TEST(KeptGame, AResumedFieldLooksAsItWasLeft)
{
    PlayFixture game(5);
    auto looks = [&] {
        std::vector<Look> out;
        zb::GameObject* rows = game.Object(ROWS);
        for (size_t i = 0; i < rows->childCount(); ++i) {
            zb::GameObject* child = rows->GetChild(i);
            const Block* b = child->GetComponent<Block>();
            if (!child->activeSelf() || !b->IsSolid()) continue;
            const zb::Vector3 p = child->transform().localPosition();
            out.push_back({p.x, p.y, b->m_blockSprite->spriteName(), b->m_label->text()});
        }
        std::sort(out.begin(), out.end(),
                  [](const Look& a, const Look& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
        return out;
    };
    auto shows = [](const std::vector<Look>& field, auto pick) {
        return std::any_of(field.begin(), field.end(), pick);
    };
    StartGame(game);
    std::vector<Look> left;
    for (int turn = 0; turn < 12; ++turn) {
        ASSERT_TRUE(PlayTurn(game, {turn % 2 ? 120.0f : -160.0f, 400}));
        left = looks();
        const bool harder = shows(left, [](const Look& l) { return l.sprite == "box11"; });
        const bool damaged = shows(left, [](const Look& l) { return l.sprite != "box11" && l.sprite != "box5"; });
        if (harder && damaged) break;
    }
    ASSERT_TRUE(shows(left, [](const Look& l) { return l.sprite == "box11"; })) << "no harder block in 12 turns";
    ASSERT_TRUE(shows(left, [](const Look& l) { return l.sprite != "box11" && l.sprite != "box5"; }))
        << "no damaged block in 12 turns";
    game.Restart();
    game.Frames(3);
    EXPECT_EQ(looks(), left);
}

// A turn kept in the frame its row appears leaves out what its slide carries past the bottom
// line: such an item is gone once the slide ends, and resumed below the line it would stay there.
TEST(KeptGame, WhatTheSlideCarriesPastTheBottomLineIsNotKept)
{
    PlayFixture game;
    SaveData::Data kept;
    kept.m_isSave = true;
    kept.data.score = 8;
    kept.data.ballCount = 1;
    kept.data.boxListPosY = -800;
    kept.data.arrowY = -450;
    // A coin one row above the line (at -400 on the field) and a block near the top (at 300).
    kept.data.blockList = {{-300, 400, 1, 1, 0, BLOCK_TYPE::COIN}, {100, 1100, 3, 3, 0, BLOCK_TYPE::NORMAL}};
    game.Restart([&] { PutSave(game, SaveXml::Write(kept)); });
    game.Frames(3);
    ASSERT_EQ(Field(game).size(), 2u);
    BallsMissEverything(false);
    Fire(game, {200, 400});
    ASSERT_TRUE(game.FramesUntil([] { return BlockManager::Instance()->makeCount == 9; }, 30.0f));
    game.Restart();  // closed in the frame the row appeared
    game.Frames(3);
    ASSERT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
    for (const SeenBlock& b : Field(game))
        EXPECT_GE(RowsY(game) + b.y, -440) << "a block at " << b.x << ", " << b.y << " resumed past the bottom line";
    EXPECT_EQ(SavedGameCheck::Problem(OnDisk(game).data), "");
}

// One index past the top of the range, the largest 32-bit int, and one below zero, so both ends of
// the check are tried. Playing a turn afterwards shows that the replaced selections can be used.
TEST(KeptGame, SelectionsOutsideTheShopsFallBackToTheFirstItem)
{
    PlayFixture game;
    SaveData::Data kept;
    kept.user.selectIndex = 2147483647;
    kept.user.bgSelectIndex = -3;
    game.Restart([&] { PutSave(game, SaveXml::Write(kept)); });
    game.Frames(2);
    EXPECT_EQ(SaveData::Instance()->save.user.selectIndex, 0);
    EXPECT_EQ(SaveData::Instance()->save.user.bgSelectIndex, 0);
    StartGame(game);
    EXPECT_TRUE(PlayTurn(game));
}

// The save files at the limits kept with the save reader's fuzzing corpus; under the sanitizer
// build any counter that wraps stops the run.
TEST(KeptGame, SaveFilesAtTheLimitsPlayWithoutACounterWrapping)
{
    const fs::path corpus = fs::path(ZIMBAL_SOURCE_DIR) / "fuzz" / "corpus" / "save";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this keeps names
        // beginning with limits_.
        if (name.rfind("limits_", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++files;
        PlayFixture game;
        game.Restart([&] { PutSave(game, savetest::ReadFile(entry.path())); });
        game.Frames(5);
        SaveData::Data& save = SaveData::Instance()->save;
        // A copy from before the turn, while save refers to the live data that the turn changes.
        const SaveData::Data loaded = save;
        if (!save.m_isSave) StartGame(game);
        ASSERT_EQ(InGame::Instance()->m_mode, InGame::PLAY);
        // Straight up from the firing point, through whatever stands above it.
        ASSERT_TRUE(PlayTurn(game, {0, 400}));
        // The score is one less than the rows made: a game started afresh has 2 rows after this
        // turn and scores 1. A higher best score from the file must stand.
        EXPECT_EQ(save.user.bestScore, std::max(loaded.user.bestScore, BlockManager::Instance()->makeCount - 1));
        // A counter that wrapped would turn negative and fail here.
        EXPECT_GE(save.user.coin, loaded.user.coin);
        if (name == "limits_playable.xml") {
            EXPECT_EQ(save.user.coin, 2147483647) << "the coin above the firing point was not taken, or wrapped";
            for (const SeenBlock& b : Field(game)) EXPECT_NE(b.y, 300) << "the block at the limit was not broken";
        }
        game.Seconds(0.5f);
        EXPECT_EQ(OnDisk(game).user.coin, save.user.coin);
    }
    // Guards against a loop that matched nothing and so checked nothing. Adding or removing a
    // limits_ file means changing this number.
    EXPECT_EQ(files, 3);
}
