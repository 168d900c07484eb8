// The settings file: the player's choices come back on the next start, and a file that is not a
// settings file is kept aside with the defaults used, never taken half-read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/ui/UIRoot.hpp"
#include "src/data/GameSettings.hpp"
#include "src/framework/ToastNotice.hpp"
#include "tests/data/SaveTestFiles.hpp"

namespace {
namespace fs = std::filesystem;

struct Loaded {
    bool aimGuide, colourBlind, fullScreen;
};

Loaded LoadFrom(const fs::path& dir)
{
    zb::EngineConfig config;
    config.dataDir = dir.string();
    zb::Engine engine(config);
    GameSettings* s = zb::GameObject::Create("Settings")->AddComponent<GameSettings>();
    return {s->m_aimGuide, s->m_colourBlind, s->m_fullScreen};
}
}  // namespace

TEST(GameSettings, ChoicesAreKeptAndABadFileIsSetAside)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDataDir();
    const fs::path file = dir / GameSettings::FILE_NAME;

    {
        zb::EngineConfig config;
        config.dataDir = dir.string();
        zb::Engine engine(config);
        GameSettings* s = zb::GameObject::Create("Settings")->AddComponent<GameSettings>();
        EXPECT_TRUE(s->m_aimGuide);
        EXPECT_FALSE(s->m_colourBlind);
        EXPECT_FALSE(s->m_fullScreen);
        EXPECT_FALSE(fs::exists(file));  // nothing is written until the player changes something
        s->SetAimGuide(false);
        s->SetColourBlind(true);
        s->SetFullScreen(true);
    }
    Loaded kept = LoadFrom(dir);
    EXPECT_FALSE(kept.aimGuide);
    EXPECT_TRUE(kept.colourBlind);
    EXPECT_TRUE(kept.fullScreen);

    struct Case {
        const char* what;
        const char* text;
    };
    const Case bad[] = {
        {"cut short", "{\"aimGuide\": fal"},
        {"a number where a switch goes", "{\"aimGuide\": 0}"},
        {"a word where a switch goes", "{\"fullScreen\": \"yes\"}"},
        {"not an object", "[true, false]"},
    };
    for (const Case& c : bad) {
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        savetest::WriteFile(file, c.text);
        Loaded got = LoadFrom(dir);
        EXPECT_TRUE(got.aimGuide) << c.what;
        EXPECT_FALSE(got.colourBlind) << c.what;
        EXPECT_FALSE(got.fullScreen) << c.what;
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            aside += entry.path().filename().string().rfind("settings.json.damaged", 0) == 0;
        EXPECT_EQ(aside, 1) << c.what;
    }
    // A newer game's file with keys this one does not know still gives the known ones.
    savetest::WriteFile(file, "{\"colourBlind\": true, \"later\": 3}");
    EXPECT_TRUE(LoadFrom(dir).colourBlind);
    fs::remove_all(dir);
}

// Like the save: a file that cannot be opened is left where it is and nothing is written over
// it; anything but a file at the name is set aside; a killed write's temporary is cleared; and a
// write that fails is told on screen once.
TEST(GameSettings, TroublesAtTheFileAreTreatedAsTheSaveTreatsThem)
{
    zb::Log::SetEnabled(false);
    const fs::path dir = savetest::FreshDataDir();
    const fs::path file = dir / GameSettings::FILE_NAME;
    auto aside = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            n += entry.path().filename().string().rfind("settings.json.damaged", 0) == 0;
        return n;
    };

#ifndef __EMSCRIPTEN__  // the web build starts no second process, and its files are all the player's
    // Cannot be opened: as nobody when root opens anything.
    savetest::WriteFile(file, "{\"aimGuide\": false}");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chmod(dir.parent_path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        zb::EngineConfig config;
        config.dataDir = dir.string();
        zb::Engine engine(config);
        GameSettings* s = zb::GameObject::Create("Settings")->AddComponent<GameSettings>();
        int status = s->m_aimGuide && s->writesHeld() ? 0 : 1;
        s->SetColourBlind(true);
        ::_exit(status | (s->m_colourBlind ? 0 : 2));
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not the defaults with the writes held, or the choice not kept for the run";
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(aside(), 0) << "a file that could not be opened was set aside";
    EXPECT_EQ(savetest::ReadFile(file.string()), "{\"aimGuide\": false}");
    fs::remove(file);
#endif

    // A folder at the name, and a temporary a killed write left.
    fs::create_directories(file / "inner");
    const fs::path stale = dir / "settings.json.tmp-4242-0-0123abcd";
    savetest::WriteFile(stale.string(), "{");
    {
        zb::EngineConfig config;
        config.dataDir = dir.string();
        zb::Engine engine(config);
        zb::GameObject::Create("UI Root")->AddComponent<zb::UIRoot>();
        GameSettings* s = zb::GameObject::Create("Settings")->AddComponent<GameSettings>();
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_EQ(aside(), 1);
        s->SetAimGuide(false);
        EXPECT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(ToastNotice::Current(), nullptr) << "a good write told as failed";

        // Writes that fail: told once, again only after one has gone through.
        auto told = [] { return ToastNotice::Current() && ToastNotice::Current()->showing(); };
        auto hide = [] {
            if (ToastNotice* notice = ToastNotice::Current()) notice->gameObject().SetActive(false);
        };
        zb::SafeFile::SetFailAfterBytesForTests(3);
        s->SetAimGuide(true);
        ASSERT_TRUE(told());
        EXPECT_EQ(ToastNotice::Current()->text(), GameSettings::SAVE_FAILED_TEXT);
        hide();
        s->SetColourBlind(true);
        EXPECT_FALSE(told()) << "told at every failed write";
        zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
        s->SetColourBlind(false);
        zb::SafeFile::SetFailAfterBytesForTests(3);
        s->SetColourBlind(true);
        zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
        EXPECT_TRUE(told()) << "a new failure after a good write was not told";
    }
    EXPECT_FALSE(LoadFrom(dir).colourBlind);
    fs::remove_all(dir);
}

TEST(GameSettings, AChosenNameIsKeptOnlyWhenTheBoardWouldShowIt)
{
    zb::Log::SetEnabled(false);
    struct Case {
        std::string name;
        bool kept;
    };
    const Case cases[] = {
        {"Zoë Kite", true},
        {"abcdefghijklmnop", true},                                                  // 16
        {"\xf0\x9f\x8e\xb1\xf0\x9f\x8e\xb1\xf0\x9f\x8e\xb1\xf0\x9f\x8e\xb1", true},  // four-byte characters
        {"\xed\x95\x9c\xea\xb8\x80 7", true},
        {"abcdefghijklmnopq", false},  // 17
        {"", false},
        {" Kite", false},
        {"Kite ", false},
        {"Zoë  Kite", false},
        {"Kite\t", false},
        {"Ki\xe2\x80\x8bte", false},  // zero width space
        {"Kite\xc3", false},          // cut inside a character
        {"Kite\xc0\xaf", false},      // overlong
    };
    const fs::path dir = savetest::FreshDataDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before;
        {
            zb::EngineConfig config;
            config.dataDir = dir.string();
            zb::Engine engine(config);
            GameSettings* s = zb::GameObject::Create("Settings")->AddComponent<GameSettings>();
            before = s->PlayerName();
            EXPECT_EQ(s->SetPlayerName(c.name), c.kept);
            EXPECT_EQ(s->PlayerName(), c.kept ? c.name : before);
        }
        zb::EngineConfig config;
        config.dataDir = dir.string();
        zb::Engine engine(config);
        GameSettings* s = zb::GameObject::Create("Settings")->AddComponent<GameSettings>();
        EXPECT_EQ(s->m_playerName, c.kept ? c.name : before) << "what settings.json holds";
    }
}
