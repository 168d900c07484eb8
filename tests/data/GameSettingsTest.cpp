// The settings file: the player's choices come back on the next start, and a file that is not a
// settings file is kept aside with the defaults used, never taken half-read.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "src/data/GameSettings.hpp"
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
