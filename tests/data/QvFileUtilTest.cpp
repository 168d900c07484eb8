// File locations per platform, and the XML reads and writes of one record graph.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SaveTestFiles.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "src/data/QvFileUtil.hpp"
#include "src/data/SaveXml.hpp"

namespace fs = std::filesystem;

TEST(QvFileUtil, PathsPerPlatform)
{
    const std::string dir = savetest::FreshDataDir();
    struct Case {
        zb::PlatformKind kind;
        std::string file, folder;
        std::vector<std::string> made;  // what the call leaves in the data directory
    };
    const Case cases[] = {
        {zb::PlatformKind::Android, dir + "/system32.dll", dir + "/lib32", {"lib32"}},
        {zb::PlatformKind::IPhone, dir + "/system32.dll", dir, {}},
        {zb::PlatformKind::Desktop, dir + "/lib32/system32.dll", dir + "/lib32", {"lib32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        fs::remove_all(dir);
        fs::create_directories(dir);
        QvFileUtil::PlatformPaths platform{c.kind, dir, dir + "/Data"};
        for (int twice = 0; twice < 2; ++twice) {
            QvFileUtil file;
            EXPECT_EQ(file.SetFilePath("lib32", "system32.dll", platform), c.file);
            EXPECT_EQ(file.GetFilePath(), c.file);
            EXPECT_EQ(file.GetFolderPath(), c.folder);
            EXPECT_EQ(savetest::FilesIn(dir), c.made);
            EXPECT_FALSE(file.Exists());
        }
    }
    // Through the engine: the desktop case under the engine's data directory.
    zb::EngineConfig config;
    config.dataDir = dir;
    zb::Engine engine(config);
    QvFileUtil file;
    EXPECT_EQ(file.SetFilePath("lib32", "system32.dll"), dir + "/lib32/system32.dll");
    EXPECT_EQ(&QvFileUtil::Instance(), &QvFileUtil::Instance());
    EXPECT_EQ(QvFileUtil::Instance().GetFilePath(), "");
}

TEST(QvFileUtil, WriteReadAndDelete)
{
    const std::string dir = savetest::FreshDataDir();
    QvFileUtil file;
    file.SetFilePath("lib32", "system32.dll", {zb::PlatformKind::Desktop, dir, dir + "/Data"});

    SaveRecords::Data kept;
    kept.user.coin = 7;
    EXPECT_FALSE(file.ReadXml(kept));  // no file: untouched
    EXPECT_EQ(kept.user.coin, 7);

    // A long file replaced by a shorter one leaves none of the old bytes behind.
    savetest::WriteFile(file.GetFilePath(), std::string(200000, 'x'));
    ASSERT_TRUE(file.WriteXml(kept));
    EXPECT_EQ(savetest::ReadFile(file.GetFilePath()), SaveXml::Write(kept));

    SaveRecords::Data read;
    EXPECT_TRUE(file.ReadXml(read));
    EXPECT_EQ(read, kept);

    // A file that cannot be read leaves the target untouched.
    savetest::WriteFile(file.GetFilePath(), "<Data><user><coin>seven</coin></user></Data>");
    SaveRecords::Data untouched;
    untouched.user.coin = 3;
    zb::Log::SetSink([](zb::LogLevel, std::string_view) {});
    EXPECT_FALSE(file.ReadXml(untouched));
    // Larger than any save file: refused before parsing.
    savetest::WriteFile(file.GetFilePath(), std::string(QvFileUtil::MAX_FILE_BYTES + 1, ' '));
    EXPECT_FALSE(file.ReadXml(untouched));
    zb::Log::SetSink({});
    EXPECT_EQ(untouched.user.coin, 3);

    file.DeleteFile();
    EXPECT_FALSE(file.Exists());
    file.DeleteFile();  // nothing there: nothing happens
}

TEST(QvFileUtil, ListsTemplateFilesOfAnyCase)
{
    const std::string dir = savetest::FreshDataDir();
    const std::string folder = dir + "/Data/Prefab";
    savetest::WriteFile(folder + "/Block.prefab", "");
    savetest::WriteFile(folder + "/Ball.PREFAB", "");
    savetest::WriteFile(folder + "/notes.txt", "");
    savetest::WriteFile(folder + "/prefab", "");
    fs::create_directories(folder + "/Sub.prefab");
    std::vector<std::string> names =
        QvFileUtil::GetFileList("/Prefab", {zb::PlatformKind::Desktop, dir, dir + "/Data"});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Block"}));
    EXPECT_TRUE(QvFileUtil::GetFileList("/Nowhere", {zb::PlatformKind::Desktop, dir, dir + "/Data"}).empty());
}
