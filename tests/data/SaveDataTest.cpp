// The save data in a running engine: the first run, the delayed writes counted in frames, the
// writes at quit and background, damaged files at start-up, things planted at the save's names,
// a file that cannot be opened, and writes that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SaveTestFiles.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "src/data/SaveData.hpp"
#include "src/data/SaveXml.hpp"

namespace {

// The time step handed to StepFrame. Delays in these tests are counted in calls, not seconds:
// m_stime = 3 means the write happens in the third StepFrame.
constexpr double FRAME = 1.0 / 60.0;

// Fills both halves of a save with values that differ from a fresh one. Only the coin varies, so
// tests use it to tell copies apart, for example 250 in the file and 90 in the backup.
SaveData::Data Progress(int coin)
{
    SaveData::Data d;
    d.user.coin = coin;
    d.user.bestScore = 12;
    d.m_isSave = true;
    d.data.score = 5;
    d.data.blockList.push_back({-300, 100, 4, 6, 0, BLOCK_TYPE::COIN});
    return d;
}

// Gives each test its own data directory and a record of the warnings and errors logged. The path
// helpers work from m_dir on every call, so a loop that assigns a new m_dir moves all of them to
// the new folder.
class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = savetest::FreshDataDir();
        // The sink captures this fixture, so it must be removed before the fixture goes away. Info
        // lines are dropped, which keeps Logged() from matching ordinary messages.
        zb::Log::SetSink([this](zb::LogLevel level, std::string_view line) {
            if (level != zb::LogLevel::Info) m_log.emplace_back(line);
        });
    }
    // Both settings outlive a single test. A byte limit left in place would make writes fail in
    // the next test, and the sink would still point at a destroyed fixture.
    void TearDown() override
    {
        zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
        zb::Log::SetSink({});
    }

    std::string Folder() const { return m_dir + "/lib32"; }
    std::string File() const { return Folder() + "/system32.dll"; }
    std::string Backup() const { return File() + ".bak"; }
    std::string OnDisk() const { return savetest::ReadFile(File()); }
    // Lists full paths of the copies set aside, recognised by ".damaged-" in their names. The
    // folder must already exist, because the directory iterator behind FilesIn throws on a missing
    // one.
    std::vector<std::string> Aside() const
    {
        std::vector<std::string> found;
        for (const std::string& name : savetest::FilesIn(Folder()))
            if (name.find(".damaged-") != std::string::npos) found.push_back(Folder() + "/" + name);
        return found;
    }
    bool Logged(std::string_view part) const
    {
        for (const std::string& line : m_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Starts the game's save component in a new engine over whatever the test has put into m_dir.
    // Tests check the disk right after this returns, with no frame stepped, so loading, setting
    // aside and the first write must be finished by then. The caller has to hold the returned
    // engine for as long as it uses SaveData::Get().
    std::unique_ptr<zb::Engine> Start()
    {
        zb::EngineConfig config;
        config.dataDir = m_dir;
        auto engine = std::make_unique<zb::Engine>(config);
        zb::GameObject::Create("SaveData")->AddComponent<SaveData>();
        return engine;
    }

    std::string m_dir;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(SaveDataTest, FirstRunWritesAFreshFileAtOnce)
{
    auto engine = Start();
    ASSERT_NE(SaveData::Get(), nullptr);
    EXPECT_EQ(SaveData::Get()->save, SaveData::Data{});
    EXPECT_EQ(OnDisk(), SaveXml::Write(SaveData::Data{}));
    // -1 means that no write is pending; the counter must also return to it after a delayed write.
    EXPECT_EQ(SaveData::m_stime, -1);
    // No ".bak" appears yet, because the first write had no earlier file to replace.
    EXPECT_EQ(savetest::FilesIn(Folder()), (std::vector<std::string>{"system32.dll"}));
}

TEST_F(SaveDataTest, LaterRunLoadsTheFileWithoutRewritingIt)
{
    const std::string bytes = SaveXml::Write(Progress(250));
    savetest::WriteFile(File(), bytes);
    auto engine = Start();
    EXPECT_EQ(SaveData::Get()->save, Progress(250));
    EXPECT_EQ(OnDisk(), bytes);
    EXPECT_TRUE(Aside().empty());
}

TEST_F(SaveDataTest, DelayedWritesCountFramesFromTheLastMark)
{
    // The test sets the counter to `first`, steps framesBetween frames, sets it to `second`, and
    // expects the write exactly on frame writeFrame after that second mark.
    struct Case {
        const char* what;
        int first, framesBetween, second, writeFrame;
    };
    // In every row the later mark replaces the earlier one, whether it is shorter or longer. With
    // 60 then 3, the write comes on the third frame after the second mark; with 3 then 60, the one
    // frame left of the first mark must not cause a write.
    const Case cases[] = {
        {"3 then 3 in the next frame", 3, 1, 3, 3},
        {"60 then 3 two frames later", 60, 2, 3, 3},
        {"3 then 60 two frames later", 3, 2, 60, 60},
        {"10 after a turn", 10, 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir = savetest::FreshDataDir();
        auto engine = Start();
        SaveData& data = *SaveData::Get();
        const std::string before = OnDisk();

        data.save.user.coin = 1;
        SaveData::m_stime = c.first;
        // framesBetween is smaller than `first` in each row, so the first mark cannot run out
        // inside this loop.
        for (int f = 0; f < c.framesBetween; ++f) {
            engine->StepFrame(FRAME);
            ASSERT_EQ(OnDisk(), before) << "written early, frame " << f + 1;
        }
        data.save.user.coin = 2;
        SaveData::m_stime = c.second;
        // Starting at 1 steps writeFrame - 1 frames, each without a write. The single step after
        // the loop is then frame writeFrame itself.
        for (int f = 1; f < c.writeFrame; ++f) {
            engine->StepFrame(FRAME);
            ASSERT_EQ(OnDisk(), before) << "written early, frame " << f << " after the second mark";
        }
        engine->StepFrame(FRAME);
        EXPECT_EQ(OnDisk(), SaveXml::Write(data.save)) << "not written on frame " << c.writeFrame;
        EXPECT_EQ(SaveData::m_stime, -1);

        // One write per mark: a change without a mark stays off the disk.
        const std::string written = OnDisk();
        data.save.user.coin = 3;
        // 70 frames is longer than the longest delay in the table, so a mark that had survived the
        // write would show up here.
        for (int f = 0; f < 70; ++f) engine->StepFrame(FRAME);
        EXPECT_EQ(OnDisk(), written);
    }
}

TEST_F(SaveDataTest, APendingChangeIsWrittenAtBackgroundAndAtQuit)
{
    auto engine = Start();
    SaveData& data = *SaveData::Get();
    engine->StepFrame(FRAME);

    data.save.user.coin = 40;
    // No frame is stepped between this mark and the pause, so the write checked below can come
    // only from the pause.
    SaveData::m_stime = 60;
    engine->SetApplicationPaused(true);
    EXPECT_EQ(OnDisk(), SaveXml::Write(data.save));
    EXPECT_EQ(SaveData::m_stime, -1);
    engine->SetApplicationPaused(false);

    data.save.user.bestScore = 99;
    SaveData::Change();
    engine->StepFrame(FRAME);
    // Quit() is followed by one Step(), and the file is read only after both. One frame has passed
    // since Change().
    engine->Quit();
    engine->Step();
    SaveData::Data onDisk;
    std::string error;
    ASSERT_TRUE(SaveXml::Read(OnDisk(), onDisk, error)) << error;
    EXPECT_EQ(onDisk.user.bestScore, 99);
    // The coin was written at the pause. Finding it again shows that the quit wrote the whole
    // state, not just the latest change.
    EXPECT_EQ(onDisk.user.coin, 40);
}

TEST_F(SaveDataTest, DamagedFilesAtStartUp)
{
    const std::string good = SaveXml::Write(Progress(250));
    std::string missingCoin = SaveXml::Write(Progress(250));
    // Cuts out the whole element. The text must match Progress(250); if "<coin>" were not found,
    // erase would throw instead of silently testing an undamaged file.
    missingCoin.erase(missingCoin.find("<coin>"), std::string("<coin>250</coin>").size());
    std::string wrongTypes = good;
    // 25 is the length of "<bestScore>12</bestScore>": 11 for the opening tag, 2 for the digits
    // and 12 for the closing tag. It has to change if Progress gets another bestScore.
    wrongTypes.replace(wrongTypes.find("<bestScore>12</bestScore>"), 25, "<bestScore>twelve</bestScore>");

    // An empty `file` means that no save file is created, and an empty `backup` optional means no
    // backup. keptAside counts the damaged copies expected in the folder after start-up.
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> backup;
        SaveData::Data expected;
        int keptAside;
    };
    SaveData::Data noCoin = Progress(250);
    noCoin.user.coin = 0;
    // A missing element is not damage: the rest loads and nothing is set aside. Otherwise the
    // backup is tried next, and fresh data is the last resort. When the backup is damaged too,
    // both are kept, hence 2.
    const Case cases[] = {
        {"missing coin loads the rest", missingCoin, std::nullopt, noCoin, 0},
        {"truncated, with a backup", good.substr(0, good.size() / 2), SaveXml::Write(Progress(90)), Progress(90), 1},
        {"not XML, no backup", "PK\x03\x04 not a save", std::nullopt, SaveData::Data{}, 1},
        {"wrong types, no backup", wrongTypes, std::nullopt, SaveData::Data{}, 1},
        {"damaged file and damaged backup", "<Data>", std::string("<Data><user><coin>x</coin></user></Data>"),
         SaveData::Data{}, 2},
        {"only a backup", "", SaveXml::Write(Progress(70)), Progress(70), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir = savetest::FreshDataDir();
        // Without this, a "kept as" line from an earlier row could satisfy the check for this one.
        m_log.clear();
        if (!c.file.empty()) savetest::WriteFile(File(), c.file);
        if (c.backup) savetest::WriteFile(Backup(), *c.backup);

        auto engine = Start();
        EXPECT_EQ(SaveData::Get()->save, c.expected);
        ASSERT_EQ(Aside().size(), static_cast<size_t>(c.keptAside));
        if (c.keptAside > 0) {
            EXPECT_TRUE(Logged("kept as"));
            // The damaged bytes are kept as they were, and the file now holds what was loaded.
            bool found = false;
            // With two copies set aside, one holds the backup's bytes, so every copy is searched
            // for the ones from the main file.
            for (const std::string& aside : Aside()) found |= savetest::ReadFile(aside) == c.file;
            EXPECT_TRUE(found);
        }
        // The file is rewritten if it was damaged or absent. A readable file stays as it was, even
        // the one without its coin element.
        if (c.keptAside > 0 || c.file.empty())
            EXPECT_EQ(OnDisk(), SaveXml::Write(c.expected));
        else
            EXPECT_EQ(OnDisk(), c.file);
    }
}

// A selected ball skin or background outside its shop (0 .. 22 and 0 .. 28) is put back to the
// first item as the save loads, with a line saying so; one just inside either end is kept.
TEST_F(SaveDataTest, SelectionsAreKeptOnlyInsideTheShops)
{
    struct Case {
        int32_t ball, bg;
        int32_t ballLoaded, bgLoaded;
    };
    constexpr int32_t MAX = INT32_MAX, MIN = INT32_MIN;
    const Case cases[] = {
        {0, 0, 0, 0},     {22, 28, 22, 28}, {23, 29, 0, 0}, {-1, -1, 0, 0},
        {MAX, MIN, 0, 0}, {MIN, MAX, 0, 0}, {1, 27, 1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ball) + " / " + std::to_string(c.bg));
        m_dir = savetest::FreshDataDir();
        m_log.clear();
        SaveData::Data kept = Progress(10);
        kept.user.selectIndex = c.ball;
        kept.user.bgSelectIndex = c.bg;
        savetest::WriteFile(File(), SaveXml::Write(kept));
        auto engine = Start();
        EXPECT_EQ(SaveData::Get()->save.user.selectIndex, c.ballLoaded);
        EXPECT_EQ(SaveData::Get()->save.user.bgSelectIndex, c.bgLoaded);
        EXPECT_EQ(Logged("is not in the shop"), c.ball != c.ballLoaded || c.bg != c.bgLoaded);
    }
}

// What the game can never make reads as 0 with a warning, the rest of the file as it is.
TEST_F(SaveDataTest, ValuesTheGameCannotMakeFallBackToZero)
{
    struct Case {
        const char* what;
        std::function<void(SaveRecords::UserData&)> plant;
        int32_t SaveRecords::UserData::*field;
        const char* warning;
    };
    const Case cases[] = {
        {"negative coins", [](auto& u) { u.coin = -1; }, &SaveRecords::UserData::coin, "coins -1"},
        {"the lowest best score", [](auto& u) { u.bestScore = INT32_MIN; }, &SaveRecords::UserData::bestScore,
         "best score -2147483648"},
        {"a skin past the shop", [](auto& u) { u.selectIndex = 23; }, &SaveRecords::UserData::selectIndex,
         "ball skin 23"},
        {"a negative background", [](auto& u) { u.bgSelectIndex = -3; }, &SaveRecords::UserData::bgSelectIndex,
         "background -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir = savetest::FreshDataDir();
        m_log.clear();
        SaveData::Data planted = Progress(250);
        c.plant(planted.user);
        savetest::WriteFile(File(), SaveXml::Write(planted));
        auto engine = Start();
        SaveData::Data expected = planted;
        expected.user.*c.field = 0;
        EXPECT_EQ(SaveData::Get()->save, expected);
        EXPECT_TRUE(Logged(c.warning));
    }
}

TEST_F(SaveDataTest, AWriteThatFailsPartWayKeepsThePreviousFile)
{
    auto engine = Start();
    SaveData& data = *SaveData::Get();
    data.save = Progress(10);
    // Writes at once, without a mark. It replaces the file from the first run, which is why a
    // backup already exists when the directory is listed below.
    ASSERT_TRUE(data.Save());
    const std::string before = OnDisk();

    data.save.user.coin = 11;
    // Makes the write break off after 100 bytes. The save, with its four lists of 100 entries, is
    // far longer, so the failure falls in the middle of it.
    zb::SafeFile::SetFailAfterBytesForTests(100);
    SaveData::m_stime = 3;
    for (int f = 0; f < 3; ++f) engine->StepFrame(FRAME);
    EXPECT_EQ(OnDisk(), before);
    EXPECT_TRUE(Logged("not written"));
    // Exactly these two names also means that the interrupted write left no temporary file behind.
    EXPECT_EQ(savetest::FilesIn(Folder()), (std::vector<std::string>{"system32.dll", "system32.dll.bak"}));
    SaveData::Data onDisk;
    std::string error;
    EXPECT_TRUE(SaveXml::Read(OnDisk(), onDisk, error)) << error;

    // The change was not lost: it goes out with the next chance, here the quit.
    zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
    // m_stime is not set again after the failure, so the component must itself remember that a
    // change is still unwritten.
    engine->Quit();
    engine->Step();
    EXPECT_EQ(OnDisk(), SaveXml::Write(data.save));
    // The replaced file became the last good copy.
    EXPECT_EQ(savetest::ReadFile(Backup()), before);
}

namespace {
// A file outside the data folder that links planted inside it point at.
struct Outside {
    // Appending to the directory's name makes this a neighbour of the data directory, not
    // something inside it. Clearing that directory does not remove it, so the destructor does.
    std::string path;
    explicit Outside(const std::string& dir) : path(dir + "-outside.txt") { savetest::WriteFile(path, "not yours"); }
    ~Outside() { std::filesystem::remove(path); }
    bool untouched() const { return savetest::ReadFile(path) == "not yours"; }
};
}  // namespace

TEST_F(SaveDataTest, AnythingButARegularFileAtTheSaveNameIsSetAsideBeforeTheFirstWrite)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool withBackup;
        // Creates the obstacle at the save's path, which is still free at that moment. The parent
        // folder must exist, because symlinks and pipes do not create it.
        std::function<void(const std::string& at, const Outside& outside)> plant;
    };
    // The cases need different care. A check that follows links sees nothing at a dangling link,
    // and opening a pipe for reading can block until a writer appears.
    const Case cases[] = {
        {"a folder", false,
         [](const std::string& at, const Outside&) { savetest::WriteFile(at + "/inside.txt", "kept"); }},
        {"a folder, with a backup", true, [](const std::string& at, const Outside&) { fs::create_directories(at); }},
        {"a link to a file outside", false,
         [](const std::string& at, const Outside& outside) { fs::create_symlink(outside.path, at); }},
        {"a dangling link", true, [](const std::string& at, const Outside&) { fs::create_symlink("/nowhere", at); }},
        {"a pipe", false, [](const std::string& at, const Outside&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir = savetest::FreshDataDir();
        m_log.clear();
        Outside outside(m_dir);
        fs::create_directories(Folder());
        c.plant(File(), outside);
        if (c.withBackup) savetest::WriteFile(Backup(), SaveXml::Write(Progress(29)));
        const SaveData::Data expected = c.withBackup ? Progress(29) : SaveData::Data{};

        auto engine = Start();
        EXPECT_EQ(SaveData::Get()->save, expected);
        // Only the planted entry is set aside; a backup, where there is one, is readable and stays
        // in use.
        ASSERT_EQ(Aside().size(), 1u);
        EXPECT_TRUE(Logged("kept as"));
        // symlink_status looks at the entry itself. A plain status call would follow a link and
        // accept one that leads to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
        EXPECT_EQ(OnDisk(), SaveXml::Write(expected));

        // Later writes reach the disk, and nothing outside the folder changed.
        SaveData::Get()->save.user.coin = 5;
        SaveData::m_stime = 3;
        for (int f = 0; f < 3; ++f) engine->StepFrame(FRAME);
        EXPECT_EQ(OnDisk(), SaveXml::Write(SaveData::Get()->save));
        EXPECT_TRUE(outside.untouched());
        // Only this case has contents to lose, so the folder must have been moved aside whole.
        if (std::string(c.what) == "a folder") {
            EXPECT_EQ(savetest::ReadFile(Aside()[0] + "/inside.txt"), "kept");
        }
    }
}

TEST_F(SaveDataTest, LinksPlantedAtTheTemporaryNamesAreNeverWrittenThrough)
{
    // One name is used on the way to the save and the other on the way to its backup. Replacing an
    // existing save uses both, so the test writes a save before it starts the engine.
    for (const char* name : {"system32.dll.tmp", "system32.dll.bak.tmp"}) {
        SCOPED_TRACE(name);
        m_dir = savetest::FreshDataDir();
        Outside outside(m_dir);
        savetest::WriteFile(File(), SaveXml::Write(Progress(3)));
        std::filesystem::create_symlink(outside.path, Folder() + "/" + name);

        auto engine = Start();
        SaveData::Get()->save.user.coin = 4;
        ASSERT_TRUE(SaveData::Get()->Save());
        EXPECT_TRUE(outside.untouched());
        EXPECT_EQ(OnDisk(), SaveXml::Write(SaveData::Get()->save));
        // Start() loaded the save without rewriting it, so Progress(3) is what the write replaced
        // and what the backup must hold.
        EXPECT_EQ(savetest::ReadFile(Backup()), SaveXml::Write(Progress(3)));
    }
}

TEST_F(SaveDataTest, ASaveThatCannotBeOpenedIsLeftExactlyAsItIs)
{
    // The player's own folder holding a save they may not open, or a "lib32" they may not look
    // into. Root opens anything, so then the folder is given to nobody and the game runs as nobody.
    struct Case {
        const char* what;
        bool folderShut;         // "lib32" itself cannot be searched: not even the backup is read
        SaveData::Data playing;  // what the run plays from
    };
    const Case cases[] = {
        {"the file", false, Progress(28)},
        {"its folder", true, SaveData::Data{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir = savetest::FreshDataDir();
        savetest::WriteFile(File(), SaveXml::Write(Progress(29)));
        savetest::WriteFile(Backup(), SaveXml::Write(Progress(28)));
        const std::vector<std::string> before = savetest::FilesIn(Folder());
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chmod(std::filesystem::path(m_dir).parent_path().c_str(), 0755), 0);
            for (const std::string& folder : {m_dir, Folder()}) ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        const std::string shut = c.folderShut ? Folder() : File();
        ASSERT_EQ(::chmod(shut.c_str(), 0), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
            int status = 0;
            {
                auto engine = Start();
                SaveData& data = *SaveData::Get();
                int told = 0;
                SaveData::SetWriteFailureHook([&] { ++told; });
                // It plays from what it could read, writes nothing and tells the player once.
                if (data.save != c.playing) status |= 1;
                if (!data.savingHeld() || told != 1) status |= 2;
                data.save.user.coin += 1;
                SaveData::m_stime = 3;
                for (int f = 0; f < 3; ++f) engine->StepFrame(FRAME);
                engine->Quit();
                engine->Step();
            }
            ::_exit(status);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the run did not play from what it could read";
        EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the run did not hold its writes and say so once";
        ::chmod(shut.c_str(), c.folderShut ? 0755 : 0600);
        EXPECT_EQ(savetest::FilesIn(Folder()), before);
        EXPECT_EQ(OnDisk(), SaveXml::Write(Progress(29)));
        EXPECT_EQ(savetest::ReadFile(Backup()), SaveXml::Write(Progress(28)));
    }
}

TEST_F(SaveDataTest, AFailedWriteIsToldOnceAndTriedAgainAtTheNextChange)
{
    auto engine = Start();
    int told = 0;
    SaveData::SetWriteFailureHook([&] { ++told; });
    SaveData& data = *SaveData::Get();
    // Changes the coin and steps just far enough for the delay of 3 to run out, so each call makes
    // one write attempt.
    auto markAndWrite = [&](int coin) {
        data.save.user.coin = coin;
        SaveData::m_stime = 3;
        for (int f = 0; f < 3; ++f) engine->StepFrame(FRAME);
    };

    zb::SafeFile::SetFailAfterBytesForTests(10);
    markAndWrite(1);
    markAndWrite(2);
    // Two attempts failed, but the hook ran only for the first.
    EXPECT_EQ(told, 1) << "told at every failed write";
    EXPECT_TRUE(Logged("not written"));

    zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
    markAndWrite(3);
    EXPECT_EQ(OnDisk(), SaveXml::Write(data.save)) << "not tried again at the next change";
    zb::SafeFile::SetFailAfterBytesForTests(10);
    markAndWrite(4);
    // The good write in between ended the first run of failures, so this one is reported again and
    // the count goes from 1 to 2.
    EXPECT_EQ(told, 2) << "a new failure after a good write is not told";
}
