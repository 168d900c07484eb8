// Scenes by name: the switch at once (safe even when a component of the old scene asks for it)
// and the background load with its steps, its progress and its held activation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

using namespace zb;

namespace {

// A run with a window as far as the engine can tell: load steps' aside parts go to a worker.
class WindowedBackend : public HeadlessBackend {
public:
    bool headless() const override { return false; }
};

// Asks for a scene from inside its own Update, then keeps using its own object.
class Switcher : public Component {
    ZB_COMPONENT(Switcher)
public:
    std::string next;
    bool asked = false;
    std::string* seenAfter = nullptr;
    void Update() override
    {
        if (asked) return;
        asked = true;
        Engine::Current().LoadScene(next);
        // The old scene is still whole and still the active one here.
        *seenAfter = Engine::Current().activeScene().name() + "/" + gameObject().name();
    }
};

std::vector<float> ProgressUntilHeld(Engine& engine, const std::shared_ptr<AsyncOperation>& op, int frames)
{
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) {
        engine.StepFrame(1.0 / 60);
        seen.push_back(op->progress);
    }
    return seen;
}

}  // namespace

TEST(SceneLoading, StepsThenTheBuildFillTheProgressUpToNinetyPercent)
{
    Engine engine;
    std::vector<std::string> order;
    engine.RegisterScene(
        "Next", [&] { order.push_back("build"), GameObject::Create("fresh"); },
        [&] {
            auto step = [&](const std::string& what, float weight) {
                return SceneLoadStep{what,
                                     weight,
                                     [&order, what] { order.push_back(what + " aside"); },
                                     {},
                                     [&order, what] { order.push_back(what + " done"); }};
            };
            return std::vector<SceneLoadStep>{step("atlas", 2), step("sounds", 1), {"fonts", 1, {}, {}, {}}};
        });
    auto op = engine.LoadSceneAsync("Next");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    // Weights 2, 1 and 1, and 1 for the build: one part a frame, up to 0.9 and held there.
    const std::vector<float> expected = {0.9f * 2 / 5, 0.9f * 3 / 5, 0.9f * 4 / 5, 0.9f, 0.9f, 0.9f};
    const std::vector<float> seen = ProgressUntilHeld(engine, op, 6);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << "frame " << i + 1;
    EXPECT_EQ(order, (std::vector<std::string>{"atlas aside", "atlas done", "sounds aside", "sounds done", "build"}));
    EXPECT_EQ(GameObject::Find("fresh"), nullptr) << "built, not shown while held";
    EXPECT_FALSE(op->isDone);

    op->allowSceneActivation = true;
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(engine.activeScene().name(), "Next");
}

TEST(SceneLoading, AWindowedRunDecodesAsideWhileFramesGoOn)
{
    Engine engine;
    engine.SetBackend(std::make_unique<WindowedBackend>());
    std::atomic<bool> release{false};
    bool owned = false;
    std::thread::id asideThread, doneThread;
    engine.RegisterScene(
        "Next", [] { GameObject::Create("fresh"); },
        [&] {
            return std::vector<SceneLoadStep>{{"picture",
                                               1,
                                               [&] {
                                                   asideThread = std::this_thread::get_id();
                                                   while (!release) std::this_thread::yield();
                                               },
                                               {},
                                               [&] { doneThread = std::this_thread::get_id(); }},
                                              {"decoded by its owner", 1, {}, [&] { return owned; }, {}}};
        });
    auto op = engine.LoadSceneAsync("Next");
    for (int i = 0; i < 5; ++i) engine.StepFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(op->progress, 0.0f) << "frames go on while the worker decodes";
    EXPECT_EQ(engine.time().frameCount, 5);
    release = true;
    // The second step's work runs on a thread of its owner's: the load waits for it, frames go on.
    for (int i = 0; i < 200 && op->progress < 0.3f; ++i) {
        engine.StepFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 5; ++i) engine.StepFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(op->progress, 0.3f) << "held at the polled step";
    owned = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!op->isDone && std::chrono::steady_clock::now() < giveUp) {
        engine.StepFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(asideThread, std::this_thread::get_id());
    EXPECT_EQ(doneThread, std::this_thread::get_id()) << "what the worker made is taken on the main thread";
}

TEST(SceneLoading, ASwitchAskedForDuringTheFrameHappensAtItsEnd)
{
    Engine engine;
    engine.RegisterScene("Next", [] { GameObject::Create("fresh"); });
    std::string seenAfter;
    auto* switcher = GameObject::Create("asker")->AddComponent<Switcher>();
    switcher->next = "Next";
    switcher->seenAfter = &seenAfter;
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(seenAfter, "Untitled/asker");
    EXPECT_EQ(GameObject::Find("asker"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr) << "switched before the frame was drawn";

    // A switch at once drops a background load under way: the held scene never shows.
    engine.RegisterScene("Held", [] { GameObject::Create("held"); });
    auto op = engine.LoadSceneAsync("Held");
    op->allowSceneActivation = false;
    engine.StepFrame(1.0 / 60);
    ASSERT_TRUE(engine.LoadScene("Next"));
    for (int i = 0; i < 3; ++i) engine.StepFrame(1.0 / 60);
    EXPECT_EQ(GameObject::Find("held"), nullptr);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(engine.LoadSceneAsync("Held")) << "a new background load may start";
}

TEST(SceneLoading, NamesOfNoSceneAndASecondBackgroundLoadAreRefused)
{
    Engine engine;
    engine.RegisterScene("Next", [] {});
    EXPECT_FALSE(engine.LoadScene("Missing"));
    EXPECT_EQ(engine.LoadSceneAsync("Missing"), nullptr);
    ASSERT_TRUE(engine.LoadSceneAsync("Next"));
    EXPECT_EQ(engine.LoadSceneAsync("Next"), nullptr) << "one background load at a time";
}
