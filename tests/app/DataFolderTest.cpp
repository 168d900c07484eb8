// The data folder as a player meets it: by default the per-user folder wherever the game is
// started from, a folder that cannot be used stops the start with one line, and a second game
// on a folder another game holds touches nothing in it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/LaunchOptions.hpp"
#include "data/SaveTestFiles.hpp"
#include "app/ZimbalApp.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/DataFolder.hpp"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};
// Runs the game inside this process with its output and errors caught in strings, so the working
// directory and environment set by a test apply to it.
Outcome Zimbal(const std::vector<std::string>& args)
{
    const ParseResult parsed = ParseLaunchOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    std::ostringstream out, err;
    const int code = RunZimbal(*parsed.options, out, err);
    return {code, out.str(), err.str()};
}

// Every file below a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        if (entry.is_regular_file()) bytes << in.rdbuf();
        // A folder gets an entry with empty bytes, so one that was added or removed shows up in a
        // comparison too.
        files[fs::relative(entry.path(), dir).string()] = bytes.str();
    }
    return files;
}

class DataFolderTest : public ::testing::Test {
protected:
    // The log switch is shared by the whole process; TearDown turns it on again even when an
    // ASSERT ends a test early.
    void SetUp() override { zb::Log::SetEnabled(false); }
    void TearDown() override { zb::Log::SetEnabled(true); }
};
}  // namespace

TEST_F(DataFolderTest, ByDefaultThePerUserFolderWhereverTheGameIsStarted)
{
    const fs::path home = savetest::FreshDir("xdg");
    const fs::path startA = savetest::FreshDir("start-a"), startB = savetest::FreshDir("start-b");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keptXdg = oldXdg ? oldXdg : "";
    const fs::path oldCwd = fs::current_path();
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);

    const fs::path folder = home / "zimbal";
    EXPECT_NE(LaunchUsage().find("by default " + folder.string() + "/\n"), std::string::npos) << LaunchUsage();
    fs::current_path(startA);
    const Outcome first = Zimbal({"--headless", "--autoplay", "--turns", "1", "--seed", "5"});
    fs::current_path(startB);
    const Outcome second = Zimbal({"--headless", "--autoplay", "--turns", "1", "--seed", "5"});
    fs::current_path(oldCwd);
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", keptXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "lib32" / "system32.dll"));
    EXPECT_TRUE(fs::is_empty(startA)) << "files left where the game was started";
    EXPECT_TRUE(fs::is_empty(startB));
    // Started from elsewhere, the game finds the game it saved and goes on with it.
    EXPECT_EQ(second.out.rfind("turns=1 score=2 ", 0), 0u) << second.out;
    for (const fs::path& dir : {home, startA, startB}) fs::remove_all(dir);
}

#ifndef __EMSCRIPTEN__  // the browser keeps the folder itself
// The XDG rules: an empty or relative XDG_DATA_HOME counts as unset. Asking where the folder is
// (the usage text of --help) makes nothing.
TEST_F(DataFolderTest, AnEmptyOrRelativeXdgDataHomeMeansTheHomeFolderAndAskingMakesNothing)
{
    const fs::path home = savetest::FreshDir("home"), xdg = savetest::FreshDir("xdg-data");
    const fs::path cwd = savetest::FreshDir("cwd");
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    const fs::path oldCwd = fs::current_path();
    fs::current_path(cwd);
    ::setenv("HOME", home.c_str(), 1);
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        fs::path folder;
    };
    const Case cases[] = {
        {"unset", std::nullopt, home / ".local/share/zimbal/"},
        {"empty", "", home / ".local/share/zimbal/"},
        {"relative", "data", home / ".local/share/zimbal/"},
        {"absolute", xdg.string(), xdg / "zimbal/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::string error;
        EXPECT_EQ(zb::DataFolder::DefaultPath(error), c.folder.string()) << error;
        EXPECT_NE(LaunchUsage().find("by default " + c.folder.string() + "\n"), std::string::npos);
        EXPECT_FALSE(fs::exists(c.folder)) << "asking made the folder";
    }
    fs::current_path(oldCwd);
    for (const Saved& v : saved) {
        if (v.value)
            ::setenv(v.name, v.value->c_str(), 1);
        else
            ::unsetenv(v.name);
    }
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(cwd));
    EXPECT_FALSE(fs::exists("/zimbal"));
    for (const fs::path& dir : {home, xdg, cwd}) fs::remove_all(dir);
}
#endif

TEST_F(DataFolderTest, AFolderThatCannotBeUsedStopsTheStartWithOneLine)
{
    const fs::path dir = savetest::FreshDir("unusable");
    // One plain file serves two cases: as the data folder itself, and as the parent of one.
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        const char* what;
        std::string path;
    };
    // The path under /proc fails for root as well, since no folder can be created there.
    std::vector<Case> cases = {
        {"a file", (dir / "a-file").string()},
        {"a folder under a file", (dir / "a-file" / "data").string()},
        {"a folder that cannot be made", "/proc/zimbal-data"},
    };
    if (::geteuid() != 0) {  // root writes any folder
        fs::create_directories(dir / "read-only");
        // Reading and entering stay allowed, so only the missing write permission can be the
        // reason for the refusal.
        fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"a read-only folder", (dir / "read-only").string()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame limit ends the run by itself should the start wrongly succeed.
        const Outcome run = Zimbal({"--headless", "--frames", "5", "--data-dir", c.path});
        EXPECT_EQ(run.code, 2);
        // Only the start of the line is compared, because the reason after the colon differs from
        // case to case.
        EXPECT_EQ(run.err.rfind("zimbal: cannot use the data folder " + c.path + ": ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    std::error_code ignored;
    // As root the read-only folder was not made; the error code overload keeps that from throwing.
    fs::permissions(dir / "read-only", fs::perms::owner_all, fs::perm_options::replace, ignored);
    fs::remove_all(dir);
}

TEST_F(DataFolderTest, ASecondGameOnAFolderInUseTouchesNothingAndSaysSo)
{
    const fs::path dir = savetest::FreshDir("in-use");
    // Leaves real files behind, so that the comparison below has something to protect.
    ASSERT_EQ(Zimbal({"--headless", "--autoplay", "--turns", "1", "--data-dir", dir.string()}).code, 0);
    const auto before = Snapshot(dir);
    {
        // The claim is held from this same process, and the block ends it before the last run,
        // which needs the folder free.
        zb::DataFolder running;  // the first game, still playing
        std::string error;
        ASSERT_EQ(running.Claim(dir.string(), error), zb::DataFolder::ClaimResult::HELD) << error;
        const Outcome second = Zimbal({"--headless", "--autoplay", "--turns", "1", "--data-dir", dir.string()});
        // Code 3 tells a folder in use from one that cannot be used, which gives 2.
        EXPECT_EQ(second.code, 3);
        EXPECT_EQ(second.err, "zimbal: Zimbal is already running with the data folder " + dir.string() + "\n");
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(Snapshot(dir), before);
    }
    // The claim ends with the game that held it.
    EXPECT_EQ(Zimbal({"--headless", "--autoplay", "--turns", "1", "--data-dir", dir.string()}).code, 0);
    fs::remove_all(dir);
}
