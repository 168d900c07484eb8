// Frames that are not drawn (a replay hurried to its end): the frame's work runs as ever, only
// the backend's Present is left out, and drawing picks up again where the run got to.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Backend.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace {

class CountingBackend final : public zb::Backend {
public:
    bool PumpEvents(zb::Engine&) override
    {
        ++pumps;
        return !closed;
    }
    double FrameSeconds() override { return 1.0 / 60.0; }
    void Present(zb::Engine&) override { ++presents; }
    bool headless() const override { return true; }
    int pumps = 0, presents = 0;
    bool closed = false;
};

class CountsFrames final : public zb::Component {
    ZB_COMPONENT(CountsFrames)
public:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
    int updates = 0, fixedSteps = 0;
};

}  // namespace

TEST(UndrawnFrames, RunEverythingButThePictureAndTheWindowCanStillClose)
{
    zb::EngineConfig config;
    config.headless = true;
    zb::Engine engine(config);
    auto owned = std::make_unique<CountingBackend>();
    CountingBackend* backend = owned.get();
    engine.SetBackend(std::move(owned));
    engine.RegisterScene("s", [] { zb::GameObject::Create("counter")->AddComponent<CountsFrames>(); });
    engine.LoadScene("s");
    engine.StepFrame(1.0 / 60.0);
    CountsFrames* counter = zb::GameObject::Find("counter")->GetComponent<CountsFrames>();
    ASSERT_NE(counter, nullptr);

    const int drawn = backend->presents, updates = counter->updates, steps = counter->fixedSteps;
    engine.SetDrawing(false);
    for (int i = 0; i < 60; ++i) engine.StepFrame(1.0 / 60.0);
    EXPECT_EQ(backend->presents, drawn) << "nothing drawn";
    EXPECT_EQ(counter->updates, updates + 60);
    EXPECT_EQ(counter->fixedSteps, steps + 50) << "a second of fixed steps of 0.02 s";

    engine.SetDrawing(true);
    engine.StepFrame(1.0 / 60.0);
    EXPECT_EQ(backend->presents, drawn + 1);

    backend->closed = true;
    engine.PumpEvents();
    EXPECT_TRUE(engine.quitting()) << "a window closed between undrawn frames ends the run";
}
