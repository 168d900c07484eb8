// `zimbal resave IN OUT`: the game's loader and writer on a file, and a one-line refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SaveTestFiles.hpp"
#include "src/data/ResaveTool.hpp"
#include "src/data/SaveXml.hpp"

// On success the tool returns 0 and prints nothing. The output must equal what SaveXml::Write
// gives for the loaded values, so elements the input lacks come out with their defaults, and the
// input stays byte for byte as it was.
TEST(ResaveTool, RewritesAReadableSaveInTheGamesForm)
{
    const std::string dir = savetest::FreshDataDir();
    // A foreign writer's form: CRLF, other indentation, a missing element.
    const std::string foreign =
        "<?xml version=\"1.0\"?>\r\n<Data>\r\n<user><coin>55</coin><bestScore>9</bestScore></user>\r\n"
        "<m_isSave>false</m_isSave></Data>";
    savetest::WriteFile(dir + "/in.dll", foreign);
    std::ostringstream err;
    EXPECT_EQ(RunResaveTool(dir + "/in.dll", dir + "/out.dll", err), 0);
    EXPECT_EQ(err.str(), "");
    SaveRecords::Data expected;
    expected.user.coin = 55;
    expected.user.bestScore = 9;
    EXPECT_EQ(savetest::ReadFile(dir + "/out.dll"), SaveXml::Write(expected));
    EXPECT_EQ(savetest::ReadFile(dir + "/in.dll"), foreign);
}

TEST(ResaveTool, RefusesWithOneLineNamingTheProblem)
{
    const std::string dir = savetest::FreshDataDir();
    savetest::WriteFile(dir + "/bad.dll", "<Data><user>\n<coin>12x</coin></user></Data>");
    // Stands for an earlier output. It is read back after every refusal, so a tool that opened the
    // output before judging the input would fail here.
    savetest::WriteFile(dir + "/out.dll", "kept");
    struct Case {
        std::string in, needle;
    };
    const Case cases[] = {
        {dir + "/missing.dll", "missing.dll"},
        {dir + "/bad.dll", "line 2: coin: \"12x\" is not a 32-bit integer"},
        {dir, "not a regular file"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(RunResaveTool(c.in, dir + "/out.dll", err), 1) << c.in;
        const std::string message = err.str();
        EXPECT_NE(message.find(c.needle), std::string::npos) << message;
        // The first newline must also be the last character. An empty message would pass this
        // line, since both sides become npos, but the needle check above rejects it.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
        EXPECT_EQ(savetest::ReadFile(dir + "/out.dll"), "kept");
    }
}

// Only a file is put in place at OUT: a pipe, a folder or a link there stays as it was (as root,
// a rename over a device node such as /dev/full would replace the device).
TEST(ResaveTool, AnOutThatIsNotARegularFileIsLeftAlone)
{
    const std::string dir = savetest::FreshDataDir();
    savetest::WriteFile(dir + "/in.dll", SaveXml::Write(SaveRecords::Data{}));
    savetest::WriteFile(dir + "/target.dll", "kept");
    std::filesystem::create_directory(dir + "/folder");
    std::filesystem::create_symlink(dir + "/target.dll", dir + "/link");
    std::vector<std::string> names = {"folder", "link"};
#ifndef __EMSCRIPTEN__  // the browser's file system has no pipes
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    names.push_back("pipe");
#endif
    for (const std::string& name : names) {
        const std::string out = dir + "/" += name;
        const auto kind = std::filesystem::symlink_status(out).type();
        std::ostringstream err;
        EXPECT_EQ(RunResaveTool(dir + "/in.dll", out, err), 1) << name;
        EXPECT_EQ(err.str(), "zimbal resave: " + out + " is there and is not a regular file; nothing is written\n");
        EXPECT_EQ(std::filesystem::symlink_status(out).type(), kind) << name;
    }
    EXPECT_EQ(savetest::ReadFile(dir + "/target.dll"), "kept");
    names.insert(names.end(), {"in.dll", "target.dll"});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(savetest::FilesIn(dir), names);
}
