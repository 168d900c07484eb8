// The record files in the data folder's "replays": what a killed write left is cleared at the
// next start, what is not a file at a record's name is set aside, and a write that fails is told
// on screen once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/ui/UIRoot.hpp"
#include "src/framework/ToastNotice.hpp"
#include "src/game/GameRecorder.hpp"
#include "tests/data/SaveTestFiles.hpp"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> Names(const fs::path& folder)
{
    return fs::exists(folder) ? savetest::FilesIn(folder.string()) : std::vector<std::string>{};
}
}  // namespace

TEST(GameRecorder, RecordFilesAreKeptAsTheSaveIs)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDataDir(), replays = dir / "replays";
    for (const char* name : {"best.zrp.tmp-17-0-89abcdef", "recent-5.zrp.tmp-17-3-00000000",
                             "current.zrp.tmp-9-1-deadbeef", "notes.tmp-17-0-89abcdef"})
        savetest::WriteFile((replays / name).string(), "half");
    fs::create_directories(replays / "best.zrp" / "inner");

    zb::EngineConfig config;
    config.dataDir = dir.string();
    zb::Engine engine(config);
    zb::GameObject::Create("UI Root")->AddComponent<zb::UIRoot>();
    GameRecorder* recorder = zb::GameObject::Create("Recorder")->AddComponent<GameRecorder>();
    EXPECT_EQ(Names(replays), (std::vector<std::string>{"best.zrp", "notes.tmp-17-0-89abcdef"}))
        << "the temporaries of a killed write were not cleared, or another file went with them";

    recorder->OnGameStart(false, 0);
    recorder->OnGameFinished();
    EXPECT_TRUE(fs::is_regular_file(replays / "best.zrp")) << "a folder at the best record's name";
    EXPECT_TRUE(fs::is_regular_file(replays / "recent-1.zrp"));
    int aside = 0;
    for (const std::string& name : Names(replays)) aside += name.rfind("best.zrp.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(ToastNotice::Current(), nullptr) << "good writes told as failed";

    // Writes that fail: the game's end writes two records, told once.
    auto told = [] { return ToastNotice::Current() && ToastNotice::Current()->showing(); };
    zb::SafeFile::SetFailAfterBytesForTests(3);
    recorder->OnGameStart(false, 0);
    recorder->OnGameFinished();
    ASSERT_TRUE(told());
    EXPECT_EQ(ToastNotice::Current()->text(), GameRecorder::SAVE_FAILED_TEXT);
    ToastNotice::Current()->gameObject().SetActive(false);
    recorder->OnGameStart(false, 0);
    recorder->OnGameFinished();
    EXPECT_FALSE(told()) << "told at every failed write";
    zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
    fs::remove_all(dir);
}
