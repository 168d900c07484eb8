// Recorded games played again from their records, as `zimbal replay FILE --headless` does: the
// replay ends with the recorded score, coins and field, also for a game resumed after a restart
// and for a game played at another frame rate; damaged, edited and other-rules records are
// refused with a message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AutoPlayer.hpp"
#include "app/LaunchOptions.hpp"
#include "app/ReplayPlayer.hpp"
#include "app/ZimbalApp.hpp"
#include "engine/core/DataFolder.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/DesktopServices.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/game/GameRecorder.hpp"
#include "tests/data/SaveTestFiles.hpp"

namespace {
namespace fs = std::filesystem;

// Runs a command line in this process and returns its output. The exit code is checked here, with
// both streams in the failure text, so callers compare only what was printed.
std::string Run(const std::vector<std::string>& args, int expectedCode, std::string* errOut = nullptr)
{
    const ParseResult parsed = ParseLaunchOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    std::ostringstream out, err;
    const LaunchOptions& o = *parsed.options;
    const int code = o.command == LaunchOptions::Command::Replay ? RunReplay(o, out, err) : RunZimbal(o, out, err);
    EXPECT_EQ(code, expectedCode) << out.str() << err.str();
    if (errOut) *errOut = err.str();
    return out.str();
}

std::string Autoplay(const fs::path& dir, int seed, int turns = -1)
{
    std::vector<std::string> args{"--headless",         "--autoplay", "--seed",
                                  std::to_string(seed), "--data-dir", dir.string()};
    // Without --turns the player goes on until the game is over, which is what the default of -1
    // asks for.
    if (turns > 0) args.insert(args.end(), {"--turns", std::to_string(turns)});
    return Run(args, 0);
}

std::string Replay(const fs::path& file, int expectedCode = 0, std::string* err = nullptr)
{
    return Run({"replay", file.string(), "--headless"}, expectedCode, err);
}

// The body of a record with a line changed, with or without a check made for the new text.
std::string Edited(const std::string& record, const std::string& from, const std::string& to, bool recheck)
{
    // The last "check " starts the closing line; the text before it is what the check is made
    // from.
    std::string body = record.substr(0, record.rfind("check "));
    const size_t at = body.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    body.replace(at, from.size(), to);
    // Keeps the old check, which no longer fits the changed body.
    if (!recheck) return body + record.substr(record.rfind("check "));
    // Sixteen hexadecimal digits, padded with zeros, and the closing null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(ShotRecord::Check(body)));
    return body + "check " + hex + "\n";
}
}  // namespace

TEST(Replay, RecordedGamesEndTheSameWhenPlayedAgain)
{
    zb::Log::SetEnabled(false);
    for (int seed : {41, 42}) {
        const fs::path dir = savetest::FreshDir("seed" + std::to_string(seed));
        const std::string played = Autoplay(dir, seed);
        ASSERT_EQ(played.rfind("turns=", 0), 0u) << played;
        // The replay prints the same line as the player did, so one comparison covers every number
        // in it.
        EXPECT_EQ(Replay(dir / "replays/recent-1.zrp"), played) << "seed " << seed;
        EXPECT_TRUE(fs::exists(dir / "replays/best.zrp"));
        // The running record exists only while a game can still be resumed; a finished game is
        // found under recent-1 instead.
        EXPECT_FALSE(fs::exists(dir / "replays/current.zrp"));
        fs::remove_all(dir);
    }
}

TEST(Replay, ShownInThePlayersColoursAndGuideItEndsTheSame)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("settings");
    const std::string played = Autoplay(dir, 43);
    std::ofstream(dir / "settings.json") << "{\"aimGuide\": false, \"colourBlind\": true}\n";
    EXPECT_EQ(
        ::Run({"replay", (dir / "replays/recent-1.zrp").string(), "--headless", "--settings-from", dir.string()}, 0),
        played);
    fs::remove_all(dir);
}

#ifndef __EMSCRIPTEN__  // the web build holds no locks and plays no replays from the command line
// A replay killed with its folder left behind: the next replay clears such folders, and leaves
// those a running replay holds or one is making just now.
TEST(Replay, FoldersOfKilledReplaysAreClearedByTheNext)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("data");
    Autoplay(dir, 47);
    const fs::path temp = fs::temp_directory_path();
    auto planted = [&](const char* part, bool lockFile) {
        fs::path folder = temp / (std::string(REPLAY_FOLDER_PREFIX) + "test-" + ProcessTag() + "-" + part);
        fs::create_directories(folder / "lib32");
        savetest::WriteFile((folder / "lib32/system32.dll").string(), "<Data />");
        if (lockFile) savetest::WriteFile((folder / zb::DataFolder::LOCK_FILE).string(), "");
        return folder;
    };
    const fs::path killed = planted("killed", true), running = planted("running", true);
    const fs::path beingMade = planted("being-made", false), killedEarly = planted("killed-early", false);
    fs::last_write_time(killedEarly, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    zb::DataFolder held;
    std::string error;
    ASSERT_EQ(held.Claim(running.string(), error), zb::DataFolder::ClaimResult::HELD) << error;

    Replay(dir / "replays/recent-1.zrp");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(killedEarly));
    EXPECT_TRUE(fs::exists(running / "lib32/system32.dll"));
    EXPECT_TRUE(fs::exists(beingMade / "lib32/system32.dll"));
    for (const fs::path& folder : {dir, killed, running, beingMade, killedEarly}) fs::remove_all(folder);
}
#endif

TEST(Replay, AGameResumedAfterARestartIsRecordedWhole)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("data");
    // Stops after three turns with the game unfinished, so its record stays open in current.zrp.
    Autoplay(dir, 43, 3);
    ASSERT_TRUE(fs::exists(dir / "replays/current.zrp"));
    const std::string rest = Autoplay(dir, 44);  // the saved game resumes and is played out
    const std::string record = savetest::ReadFile(dir / "replays/recent-1.zrp");
    // The second run has seed 44 instead of 43, and the record has to note that change or the
    // replay would draw other numbers after the third turn.
    EXPECT_NE(record.find("\nreseed "), std::string::npos);
    // The replay plays all of it in one go; the player program's second run counted only its turns.
    const std::string replayed = Replay(dir / "replays/recent-1.zrp");
    // Compared from the score on, because the turn counts differ. For a game of 20 turns the
    // second run prints turns=17 score=20, while the replay counts all 20 turns.
    EXPECT_EQ(replayed.substr(replayed.find(" score=")), rest.substr(rest.find(" score="))) << replayed << rest;
    fs::remove_all(dir);
}

TEST(Replay, AGameAtAnotherFrameRateReplaysTheSame)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("data");
    std::ostringstream lines;
    {
        // 45 frames a second: balls leave and physics steps fall on other frames than at 60.
        zb::EngineConfig config;
        config.dataDir = dir.string();
        // Used for the engine and again for the player below, as a run with --seed 45 would have
        // one seed for both.
        config.seed = 45;
        config.headlessFrameSeconds = 1.0 / 45.0;
        zb::Engine engine(config);
        zb::InstallDesktopServices(engine, zb::ServiceSettings::FromFlags("", "", "", ""));
        RegisterZimbalScenes(engine);
        ASSERT_TRUE(StartZimbal(engine));
        AutoPlayer player(45, -1, lines);
        // At most 45 * 60 * 20 = 54000 frames, twenty minutes of game time, so a game that never
        // ends fails the check below instead of hanging the test.
        for (int frame = 0; frame < 45 * 60 * 20 && !player.done() && engine.Step(); ++frame) player.Update(engine);
        ASSERT_TRUE(player.done());
        engine.Quit();
        engine.Step();
    }
    const std::string played = lines.str();
    // The replay is given no frame rate, so equal output shows that the result does not hang on
    // the one the game was played at.
    EXPECT_EQ(Replay(dir / "replays/recent-1.zrp"), played);
    fs::remove_all(dir);
}

TEST(Replay, RecordsThatCannotBePlayedTheSameAreRefused)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("data");
    Autoplay(dir, 46);
    const std::string record = savetest::ReadFile(dir / "replays/recent-1.zrp");
    const std::string firstShot = record.substr(record.find("\nshot ") + 1,
                                                record.find('\n', record.find("\nshot ") + 1) - record.find("\nshot "));
    // The result with a score one lower (and the best with it), re-signed: a record the reader
    // takes, whose game then ends otherwise.
    const size_t resultAt = record.find("\nresult ") + 1;
    const std::string result = record.substr(resultAt, record.find('\n', resultAt) - resultAt + 1);
    int turns = 0, score = 0, best = 0;
    ASSERT_EQ(std::sscanf(result.c_str(), "result turns %d score %d best %d", &turns, &score, &best), 3) << result;
    const std::string lower = "score " + std::to_string(score) + " best " + std::to_string(best);
    const std::string lowered = "score " + std::to_string(score - 1) + " best " + std::to_string(best - 1);
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"a recall before the first ball leaves, re-signed", Edited(record, firstShot, firstShot + "recall 0\n", true),
         "a recall at step 0 of a volley"},
        {"a score edited and re-signed", Edited(record, lower, lowered, true), "ended differently from the record"},
        {"a result taken away, re-signed", Edited(record, result, "", true), "holds no finished game"},
        {"an aim edited by hand", Edited(record, firstShot, "shot 0x0p+0\n", false), "edited by hand"},
        {"a count edited by hand", Edited(record, "start coins 0", "start coins 500", false), "edited by hand"},
        {"another rules version", Edited(record, std::string("rules ") + ShotRecord::RULES + "\n", "rules 1\n", true),
         "rules version 1"},
        {"another format", Edited(record, "zimbal-replay 1\n", "zimbal-replay 9\n", true), "format 9"},
        {"not a record", "turns=3 score=3\n", "not a game record"},
        {"cut short", record.substr(0, record.size() / 2), "not a game record"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "edited.zrp";
        savetest::WriteFile(file, c.text);
        std::string err;
        Replay(file, 2, &err);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
    std::string err;
    Replay(dir / "missing.zrp", 2, &err);
    EXPECT_NE(err.find("cannot be replayed"), std::string::npos) << err;
    fs::remove_all(dir);
}

// A record the reader would refuse, handed to the replay directly: its recall before the first
// ball has left leaves the turn with no ball to come home. The game stands still, and the replay
// refuses it once the stall rule's time has gone by, instead of running for an hour.
TEST(Replay, AGameThatStandsStillIsRefusedWithinTheStallRule)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("data");
    ShotRecord record;
    record.seed = 47;
    ShotRecord::Event shot;
    record.events = {shot, {ShotRecord::Event::Kind::Recall, 0, 0}, shot};
    record.result = ShotRecord::Result{2, 2, 2, 1, 0, 0};
    zb::EngineConfig config;
    config.dataDir = dir.string();
    zb::Engine engine(config);
    zb::InstallDesktopServices(engine, zb::ServiceSettings::FromFlags("", "", "", "never-ready"));
    RegisterZimbalScenes(engine);
    ASSERT_TRUE(StartZimbal(engine));
    std::ostringstream out;
    ReplayPlayer replay(record, out);
    int frame = 0;
    for (; frame < 60 * 60 && !replay.done() && engine.Step(); ++frame) replay.Update(engine);
    ASSERT_TRUE(replay.done()) << out.str();
    EXPECT_FALSE(replay.matched());
    EXPECT_NE(replay.refusal().find("not a game these rules play: the game stood still"), std::string::npos)
        << replay.refusal();
    // The title, the shot and 3.5 s of standing still: well within 10 s of frames.
    EXPECT_LT(frame, 60 * 10);
    engine.Quit();
    engine.Step();
    fs::remove_all(dir);
}

// The best game's record from an earlier version of the rules cannot be played any more, but it is
// the player's: a game finished afterwards becomes the best record and the old one is kept beside.
TEST(Replay, ABestRecordOfOtherRulesIsKeptAsideNotWrittenOver)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDir("data");
    const std::string old = "zimbal-replay 1\nrules 1\nseed 5\nstart coins 0 best 0\nshot 0p+0\ncheck 0\n";
    savetest::WriteFile(dir / "replays/best.zrp", old);
    const std::string played = Autoplay(dir, 48);
    EXPECT_EQ(savetest::ReadFile(dir / "replays/best-unread-1.zrp"), old);
    EXPECT_EQ(Replay(dir / "replays/best.zrp"), played);
    fs::remove_all(dir);
}
