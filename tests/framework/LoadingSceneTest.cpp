// The loading routine frame by frame: when the switch happens (load at 0.9, least time over, bar
// full), how the bar eases, the countdown that is not restored, the event bus emptied, and a name
// that names no scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Texture.hpp"
#include "src/framework/LoadingScene.hpp"
#include "src/framework/QVEventManager.hpp"

namespace {

// One frame of the loading screen as seen after the frame.
struct Seen {
    float progress = 0, waitTime = 0, fill = -1;  // fill -1: no bar
    bool switched = false;
};

class Loading {
public:
    // A loading scene with or without a bar, and a next scene whose load takes `steps` frames.
    Loading(bool bar, int steps)
    {
        m_engine.RegisterScene(LoadingScene::LOADING_SCENE_NAME, [bar] {
            zb::GameObject* root = zb::GameObject::Create("Loading");
            auto* loader = root->AddComponent<LoadingScene>();
            if (!bar) return;
            auto* fill = zb::GameObject::Create("Bar", root)->AddComponent<zb::Texture>();
            fill->SetTexture(zb::Texture2D::FromRgba(1, 1, {255, 255, 255, 255}));
            fill->SetFillAmount(0);
            loader->progressBar = fill;
        });
        m_engine.RegisterScene(
            "Next", [] { zb::GameObject::Create("Next root"); },
            [steps] {
                return std::vector<zb::SceneLoadStep>(size_t(steps), zb::SceneLoadStep{"part", 1, {}, {}, {}});
            });
    }

    zb::Engine& engine() { return m_engine; }

    // Frames until the next scene is active (or the limit); what each frame showed.
    std::vector<Seen> Run(int maxFrames = 600)
    {
        std::vector<Seen> frames;
        for (int i = 0; i < maxFrames; ++i) {
            m_engine.StepFrame(1.0 / 60);
            Seen s;
            s.switched = zb::GameObject::Find("Next root") != nullptr;
            if (LoadingScene* loader = s.switched ? nullptr : Loader()) {
                if (loader->loadOperation()) s.progress = loader->loadOperation()->progress;
                if (zb::Texture* bar = loader->progressBar.get()) s.fill = bar->fillAmount();
            }
            s.waitTime = LoadingScene::waitTime;
            frames.push_back(s);
            if (s.switched) break;
        }
        return frames;
    }

private:
    LoadingScene* Loader()
    {
        zb::GameObject* root = zb::GameObject::Find("Loading");
        return root ? root->GetComponent<LoadingScene>() : nullptr;
    }
    zb::Engine m_engine;
};

bool MayActivate(const Seen& s) { return s.progress >= 0.9f && s.waitTime <= 0 && (s.fill < 0 || s.fill == 1.0f); }

}  // namespace

TEST(LoadingScene, SwitchesOnTheFirstFrameTheLoadTheTimeAndTheBarAllow)
{
    struct Case {
        bool bar;
        float waitTime;
        int steps;
    };
    const Case cases[] = {{false, 0.5f, 0}, {false, 0, 10}, {true, 0.5f, 0}, {true, 0, 0}, {true, 0.2f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "bar " << c.bar << ", wait " << c.waitTime << " s, " << c.steps << " steps");
        Loading loading(c.bar, c.steps);
        LoadingScene::SetLoadingScene("Next", c.waitTime);
        EXPECT_EQ(loading.engine().activeScene().name(), LoadingScene::LOADING_SCENE_NAME) << "at once";
        const std::vector<Seen> frames = loading.Run();
        ASSERT_TRUE(frames.back().switched);
        const size_t last = frames.size() - 2;  // the frame that allowed the switch
        ASSERT_GT(frames.size(), 2u);
        EXPECT_TRUE(MayActivate(frames[last]));
        for (size_t i = 0; i < last; ++i) EXPECT_FALSE(MayActivate(frames[i])) << "frame " << i + 1;
        // The least time is kept: every frame of the loading screen counted it down.
        EXPECT_GE(float(frames.size() - 1) / 60.0f, c.waitTime);
        if (!c.bar) continue;
        for (size_t i = 1; i <= last; ++i) EXPECT_GE(frames[i].fill, frames[i - 1].fill) << "the bar never goes back";
        for (size_t i = 0; i <= last; ++i) {
            const bool held = frames[i].waitTime > 0 || frames[i].progress < 0.9f;
            EXPECT_TRUE(!held || frames[i].fill <= frames[i].progress) << "ahead of the load at frame " << i + 1;
        }
        // Even a load that is done at once shows the bar easing to full, within about a second.
        EXPECT_GT(last, 10u);
        EXPECT_LT(float(frames.size()) / 60.0f, c.waitTime + float(c.steps) / 60.0f + 1.2f);
    }
}

TEST(LoadingScene, TheCountdownIsNotRestoredForALaterLoad)
{
    Loading loading(false, 0);
    EXPECT_EQ(LoadingScene::sceneName, "");
    EXPECT_FLOAT_EQ(LoadingScene::waitTime, 1);
    LoadingScene::SetLoadingScene("Next", 0.5f);
    const size_t first = loading.Run().size();
    EXPECT_LE(LoadingScene::waitTime, 0);
    EXPECT_GE(first, 30u);
    // Back through the loading scene without a new SetLoadingScene: no least time any more.
    loading.engine().LoadScene(LoadingScene::LOADING_SCENE_NAME);
    const std::vector<Seen> again = loading.Run();
    EXPECT_TRUE(again.back().switched);
    EXPECT_LE(again.size(), 5u);
}

TEST(LoadingScene, TheEventBusIsEmptiedBeforeTheSwitch)
{
    Loading loading(true, 0);
    QVEventManager* bus = QVEventManager::Instance();
    bus->AddEvent(QVEVENT::SET_DAMAGE, OnEventCall([](QVEVENT, const std::any&, const std::any&) {}));
    LoadingScene::SetLoadingScene("Next", 0);
    EXPECT_EQ(QVEventManager::Instance()->Count(QVEVENT::SET_DAMAGE), 0u);
}

TEST(LoadingScene, ANameOfNoSceneStaysOnTheLoadingScreenAndSaysWhy)
{
    for (bool logOn : {true, false}) {
        Loading loading(true, 0);
        std::vector<std::string> lines;
        zb::Log::SetSink([&](zb::LogLevel, std::string_view line) { lines.emplace_back(line); });
        zb::Log::SetEnabled(logOn);  // a player's run has it off
        LoadingScene::SetLoadingScene("Nowhere", 0);
        const std::vector<Seen> frames = loading.Run(120);
        zb::Log::SetEnabled(true);
        zb::Log::SetSink({});
        EXPECT_FALSE(frames.back().switched);
        EXPECT_EQ(loading.engine().activeScene().name(), LoadingScene::LOADING_SCENE_NAME);
        const std::string said = lines.empty() ? "" : lines.back();
        EXPECT_NE(said.find("\"Nowhere\""), std::string::npos) << "log " << logOn << ": " << said;
    }
}
