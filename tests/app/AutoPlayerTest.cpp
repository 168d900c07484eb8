// The player program, run as the command line runs it: the same seed plays the same game, and a
// game stopped after T turns stays saved and goes on where it stopped in the next run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/LaunchOptions.hpp"
#include "app/ZimbalApp.hpp"
#include "engine/core/Log.hpp"
#include "ProcessTag.hpp"

namespace {
std::string Autoplay(const std::filesystem::path& dataDir, int seed, int turns)
{
    std::vector<std::string> args{"--headless",         "--autoplay", "--seed",
                                  std::to_string(seed), "--data-dir", dataDir.string()};
    if (turns > 0) args.insert(args.end(), {"--turns", std::to_string(turns)});
    const ParseResult parsed = ParseLaunchOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(RunZimbal(*parsed.options, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    return out.str();
}

std::filesystem::path FreshDir(const char* name)
{
    auto dir = std::filesystem::temp_directory_path() / (std::string(name) + ProcessTag());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TEST(AutoPlayer, SameSeedSameGameAndAStoppedGameResumes)
{
    zb::Log::SetEnabled(false);
    const auto a = FreshDir("zimbal_auto_a");
    const auto b = FreshDir("zimbal_auto_b");

    const std::string first = Autoplay(a, 11, 4);
    EXPECT_EQ(first, Autoplay(b, 11, 4));
    // Every turn of a fresh game scores one; the line is the whole output.
    EXPECT_EQ(first.rfind("turns=4 score=4 best=", 0), 0u) << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;

    // The saved game goes on from where it stopped: two more turns make a score of 6.
    const std::string next = Autoplay(a, 11, 2);
    EXPECT_EQ(next.rfind("turns=2 score=6 ", 0), 0u) << next;

    // Played to the end, the game is over: the next run starts a fresh game again.
    const std::string toTheEnd = Autoplay(b, 11, -1);
    EXPECT_EQ(toTheEnd.rfind("turns=", 0), 0u) << toTheEnd;
    const std::string again = Autoplay(b, 11, 1);
    EXPECT_EQ(again.rfind("turns=1 score=1 ", 0), 0u) << again;

    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    zb::Log::SetEnabled(true);
}

TEST(AutoPlayer, ARunPrintsNoLogLinesUnlessAskedAndAlertsAlways)
{
    const auto dir = FreshDir("zimbal_quiet_");
    std::vector<std::string> lines;
    zb::Log::SetSink([&](zb::LogLevel, std::string_view line) { lines.emplace_back(line); });
    for (bool log : {false, true}) {
        lines.clear();
        // Two seconds: past the loading screen (which logs nothing) into the game, which does.
        std::vector<std::string> args{"--headless", "--frames", "120", "--data-dir", dir.string()};
        if (log) args.push_back("--log");
        std::ostringstream out, err;
        EXPECT_EQ(RunZimbal(*ParseLaunchOptions(args).options, out, err), 0);
        EXPECT_EQ(lines.empty(), !log) << "--log " << log << ": " << (lines.empty() ? "" : lines.front());
    }
    zb::Log::SetEnabled(false);
    lines.clear();
    zb::Log::Alert("the save file was not written");
    EXPECT_EQ(lines, std::vector<std::string>{"the save file was not written"});
    zb::Log::SetEnabled(true);
    zb::Log::SetSink(nullptr);
    std::filesystem::remove_all(dir);
}
