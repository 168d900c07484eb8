// The record files in the data folder's "replays": what a killed write left is cleared at the
// next start, what is not a file at a record's name is set aside, and a write that fails is told
// on screen once; and the field's fingerprint that a replay compares, which is what stands on the
// field, not how the pools happen to hold it.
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
#include "src/game/Block.hpp"
#include "src/game/GameRecorder.hpp"
#include "tests/data/SaveTestFiles.hpp"
#include "tests/game/GameFixture.hpp"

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

TEST_F(GameFixture, TheFieldFingerprintIsTheSameWhateverTheOrderOfTheBlocksInTheContainer)
{
    for (int row = 0; row < 3; ++row) {
        blocks().MakeNewLine();
        Frames(40);
    }
    zb::GameObject* rows = blocks().m_makePos.get();
    std::vector<zb::GameObject*> shown;
    for (size_t i = 0; i < rows->childCount(); ++i)
        if (rows->GetChild(i)->activeSelf()) shown.push_back(rows->GetChild(i));
    ASSERT_GE(shown.size(), 9u);
    const uint64_t before = GameRecorder::FieldFingerprint();

    // Another build's pool may hand the same blocks out in another order: last first here.
    zb::GameObject* aside = zb::GameObject::Create("Aside");
    for (zb::GameObject* block : shown) block->SetParent(aside);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->SetParent(rows);
    ASSERT_NE(rows->GetChild(rows->childCount() - 1), shown.back());
    EXPECT_EQ(GameRecorder::FieldFingerprint(), before);

    // Any change to what stands on the field shows.
    Block* first = shown.front()->GetComponent<Block>();
    first->m_count += 1;
    EXPECT_NE(GameRecorder::FieldFingerprint(), before) << "a count";
    first->m_count -= 1;
    const zb::Vector3 at = shown.front()->transform().localPosition();
    shown.front()->transform().SetLocalPosition({at.x, at.y + 100, 0});
    EXPECT_NE(GameRecorder::FieldFingerprint(), before) << "a position";
    shown.front()->transform().SetLocalPosition(at);
    EXPECT_EQ(GameRecorder::FieldFingerprint(), before);
}
