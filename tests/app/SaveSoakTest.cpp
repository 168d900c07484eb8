// The game as separate processes, the way a player's machine runs it: killed with SIGKILL at
// random moments of play it never leaves a save that does not load, nor coins or a best score
// lower than a save before; and a second game started on a folder a running game holds exits
// at once and leaves every file alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "data/SaveTestFiles.hpp"
#include "src/data/SaveXml.hpp"
#include "src/game/SavedGameCheck.hpp"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The game with these arguments, its output and errors going to files.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    std::vector<std::string> all{ZIMBAL_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(failed, 0) << "cannot start " << argv[0];
    return failed ? -1 : pid;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? savetest::ReadFile(entry.path()) : "<folder>";
    return files;
}
}  // namespace

TEST(SaveSoak, KilledAtRandomMomentsTheSaveAlwaysLoadsAndNeverGoesBack)
{
    const fs::path dir = savetest::FreshDir("data");
    const fs::path save = dir / "lib32" / "system32.dll";
    std::mt19937 random(13);
    // Kill moments spread from before the first frame, through the loading screen (some fifty
    // frames, a third of a second in a sanitizer build), to well into a game.
    // A run that finishes its game before its kill moment narrows the later moments to that
    // game's length, so that faster builds and machines still get their kills mid-game.
    int latestKill = 600;
    // In the suite: 150 kills or 20 s (longer while it has fewer than 20). ZIMBAL_SOAK_KILLS=N asks
    // for N kills however long they take.
    const char* asked = std::getenv("ZIMBAL_SOAK_KILLS");
    const int wanted = asked ? std::atoi(asked) : 150;
    int kills = 0, finished = 0, turnsSeen = 0;
    const auto deadline = Clock::now() + (asked ? std::chrono::hours(2) : std::chrono::seconds(20));
    // Many runs finish their whole game before their kill moment on a fast, idle machine, and few
    // do on a loaded one; the soak goes on past 20 s, up to 45 s, until it has its 20 kills.
    const auto lastChance = deadline + std::chrono::seconds(25);
    const auto goOn = [&] { return Clock::now() < deadline || (kills < 20 && Clock::now() < lastChance); };

    int32_t coins = 0, best = 0;
    bool saved = false;
    while (kills < wanted && goOn()) {
        const std::string seed = std::to_string(random() % 1000);
        const pid_t game = StartGame({"--headless", "--autoplay", "--seed", seed, "--data-dir", dir.string()},
                                     dir / "out.txt", dir / "err.txt");
        ASSERT_GT(game, 0);
        const auto started = Clock::now();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(2, latestKill)(random)));
        const bool killed = ::kill(game, SIGKILL) == 0;
        const int code = ExitCode(game);
        if (code != 128 + SIGKILL) {
            // It finished its game first; that is a run too.
            ASSERT_EQ(code, 0) << savetest::ReadFile(dir / "err.txt");
            ++finished;
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
            latestKill = std::clamp(static_cast<int>(took), 20, latestKill);
        } else {
            kills += killed ? 1 : 0;
        }

        if (!fs::exists(save)) {
            ASSERT_FALSE(saved) << "the save is gone after kill " << kills;
            continue;
        }
        saved = true;
        SaveRecords::Data data;
        std::string error;
        ASSERT_TRUE(SaveXml::Read(savetest::ReadFile(save), data, error)) << "kill " << kills << ": " << error;
        ASSERT_GE(data.user.coin, coins) << "coins went back at kill " << kills;
        ASSERT_GE(data.user.bestScore, best) << "the best score went back at kill " << kills;
        if (data.m_isSave) {
            EXPECT_EQ(SavedGameCheck::Problem(data.data), "") << "kill " << kills;
            turnsSeen = std::max(turnsSeen, data.data.score);
        }
        coins = data.user.coin;
        best = data.user.bestScore;
    }
    std::cout << "soak: " << kills << " kills, " << finished << " games finished before their kill, best " << best
              << ", coins " << coins << ", longest kept game " << turnsSeen << " rows\n";
    EXPECT_GE(kills, 20);
    EXPECT_TRUE(saved);
    EXPECT_GT(best, 0) << "no turn was ever kept: the kills all came too early to test anything";
    fs::remove_all(dir);
}

TEST(SaveSoak, ASecondGameOnTheFolderOfARunningGameLeavesItAlone)
{
    const fs::path dir = savetest::FreshDir("data");
    const fs::path logs = savetest::FreshDir("logs");
    ASSERT_EQ(ExitCode(StartGame({"--headless", "--autoplay", "--turns", "2", "--data-dir", dir.string()},
                                 logs / "out0.txt", logs / "err0.txt")),
              0);
    const auto before = Snapshot(dir);

    // The first game stays on its title screen, holding the folder.
    const pid_t first = StartGame({"--headless", "--frames", "100000000", "--data-dir", dir.string()},
                                  logs / "out1.txt", logs / "err1.txt");
    ASSERT_GT(first, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const pid_t second =
        StartGame({"--headless", "--autoplay", "--data-dir", dir.string()}, logs / "out2.txt", logs / "err2.txt");
    EXPECT_EQ(ExitCode(second), 3);
    EXPECT_EQ(savetest::ReadFile(logs / "err2.txt"),
              "zimbal: Zimbal is already running with the data folder " + dir.string() + "\n");
    EXPECT_EQ(savetest::ReadFile(logs / "out2.txt"), "");
    EXPECT_EQ(Snapshot(dir), before);

    ::kill(first, SIGKILL);
    ExitCode(first);
    // Its claim went with it, kill -9 or not.
    EXPECT_EQ(ExitCode(StartGame({"--headless", "--autoplay", "--turns", "1", "--data-dir", dir.string()},
                                 logs / "out3.txt", logs / "err3.txt")),
              0);
    fs::remove_all(dir);
    fs::remove_all(logs);
}
