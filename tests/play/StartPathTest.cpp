// A run's way in: the boot scene, the loading screen while the game's heavy resources load, then
// the title. Headless here, as the tests and the player program run; the drawing part (the
// sprite sheet decoded in the load) with a backend that says it draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/SoundEffectPlugin.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Atlas.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/framework/LoadingScene.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "tests/play/ScreenPaths.hpp"

namespace {

// An engine over a data folder of its own (no game in progress to resume).
std::unique_ptr<zb::Engine> FreshEngine()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zimbal_start_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    zb::EngineConfig config;
    config.dataDir = dir.string();
    return std::make_unique<zb::Engine>(config);
}

class DrawingBackend : public zb::HeadlessBackend {
public:
    bool headless() const override { return false; }
};

// Steps frames until the load has built the game's scene and holds it (progress 0.9); false
// when the game came in first or it never got there.
bool UntilHeld(zb::Engine& engine)
{
    for (int i = 0; i < 600; ++i) {
        engine.StepFrame(1.0 / 60);
        // A worker decodes aside while these frames (which draw nothing) fly by: give it time.
        if (!engine.backend().headless()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        zb::GameObject* root = zb::GameObject::Find("UI Root");
        LoadingScene* loader = root ? root->GetComponent<LoadingScene>() : nullptr;
        if (loader && loader->loadOperation() && loader->loadOperation()->progress >= 0.9f) return true;
        if (engine.activeScene().name() == ZIMBAL_SCENE_NAME) return false;
    }
    return false;
}

}  // namespace

TEST(StartPath, TheSoundsLoadBehindTheLoadingScreenThenTheTitleShows)
{
    auto run = FreshEngine();
    zb::Engine& engine = *run;
    RegisterZimbalScenes(engine);
    ASSERT_TRUE(StartZimbal(engine));
    EXPECT_EQ(engine.activeScene().name(), BOOT_SCENE_NAME);
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(engine.activeScene().name(), LoadingScene::LOADING_SCENE_NAME) << "after the boot scene's first frame";

    ASSERT_TRUE(UntilHeld(engine));
    EXPECT_EQ(zb::GameObject::Find(screens::TITLE), nullptr) << "the game is loaded, not shown";
    for (size_t i = 0; i < SoundPlayer::EFF_NAMES.size(); ++i)
        EXPECT_EQ(zb::SoundEffectPlugin::Current().NameOf(int32_t(i) + 1), SoundPlayer::EFF_NAMES[i]);

    int frames = 0;
    while (engine.activeScene().name() != ZIMBAL_SCENE_NAME && frames++ < 120) engine.StepFrame(1.0 / 60);
    ASSERT_EQ(engine.activeScene().name(), ZIMBAL_SCENE_NAME);
    engine.StepFrame(1.0 / 60);
    zb::GameObject* title = zb::GameObject::Find(screens::TITLE);
    EXPECT_TRUE(title && title->activeInHierarchy());
    EXPECT_EQ(SoundPlayer::Instance()->soundId1, 1) << "the sound player finds the sounds the load made";
    EXPECT_LE(engine.time().frameCount, 60) << "the title within a second of the start";
}

TEST(StartPath, ARunThatDrawsDecodesTheSpriteSheetInTheLoad)
{
    auto run = FreshEngine();
    zb::Engine& engine = *run;
    engine.SetBackend(std::make_unique<DrawingBackend>());
    RegisterZimbalScenes(engine);
    ASSERT_TRUE(zb::Atlas::Main().pictureWanted()) << "a fresh run has not decoded it yet";
    ASSERT_TRUE(StartZimbal(engine));
    ASSERT_TRUE(UntilHeld(engine));
    EXPECT_FALSE(zb::Atlas::Main().pictureWanted());
    ASSERT_TRUE(zb::Atlas::Main().texture());
    EXPECT_EQ(zb::Atlas::Main().texture()->width(), zb::Atlas::Main().width());
}
