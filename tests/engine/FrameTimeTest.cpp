// Fixed steps per frame and waits in scaled game time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/TweenPosition.hpp"

using namespace zb;

TEST(FrameClock, FixedStepsPerFrameFollowTheTimeScale)
{
    struct Case {
        float timeScale;
        double frameSeconds;
        std::vector<int> stepsPerFrame;  // for successive frames of frameSeconds
    } cases[] = {
        {0, 1.0 / 60, {0, 0, 0, 0, 0, 0}},
        {1, 1.0 / 60, {0, 1, 1, 1, 1, 1}},  // 0.02 s steps in 1/60 s frames: 5 steps per 6 frames
        {2, 1.0 / 60, {1, 2, 2, 1, 2, 2}},
        {3, 1.0 / 60, {2, 3, 2, 3, 2, 3}},  // 0.05 s of game time a frame
        // Slow frames: at most 8 steps, and the backlog beyond them is dropped rather than carried
        // into the next frames, so one stall cannot make every later frame slow too.
        {1, 0.1, {5, 5, 5}},
        {1, 0.5, {8, 8, 8}},
        {3, 0.5, {8, 8, 8}},  // 75 steps of game time asked for
    };
    for (const Case& c : cases) {
        double acc = 0;
        std::vector<int> got;
        for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            FixedStepPlan p = PlanFixedSteps(acc, c.frameSeconds * c.timeScale, 0.02);
            acc = p.accumulator;
            got.push_back(p.steps);
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "time scale " << c.timeScale << ", frames of " << c.frameSeconds << " s";
    }
}

namespace {
class StepCounter : public Component {
    ZB_COMPONENT(StepCounter)
public:
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override
    {
        ++steps;
        seenDelta = Time::deltaTime();
    }
};

class Waiter : public Component {
    ZB_COMPONENT(Waiter)
public:
    long long doneAtFrame = -1;
    int frames = 0;
    Routine WaitThenMark()
    {
        co_await WaitForSeconds{0.1f};
        doneAtFrame = Time::frameCount();
    }
    Routine CountFrames()
    {
        for (;;) {
            ++frames;
            co_await NextFrame{};
        }
    }
};
}  // namespace

TEST(FrameLoop, EngineRunsTheFixedStepsOfItsTimeScale)
{
    Engine engine;
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(3);
    for (int i = 0; i < 60; ++i) engine.StepFrame(1.0 / 60);
    EXPECT_EQ(counter->steps, 150);  // 3 s of game time
    EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
}

TEST(Coroutines, WaitCountsScaledTime)
{
    struct Case {
        float timeScale;
        long long expectedFrame;  // the frame in which a 0.1 s wait started in frame 1 ends; -1 never
    } cases[] = {{1, 7}, {2, 4}, {0, -1}};
    for (const Case& c : cases) {
        Engine engine;
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        Time::SetTimeScale(c.timeScale);
        engine.StepFrame(1.0 / 60);
        w->StartCoroutine(w->WaitThenMark());
        for (int i = 0; i < 30; ++i) engine.StepFrame(1.0 / 60);
        EXPECT_EQ(w->doneAtFrame, c.expectedFrame) << "time scale " << c.timeScale;
    }
}

TEST(Coroutines, StopWithTheirOwner)
{
    Engine engine;
    GameObject* go = GameObject::Create("w");
    auto* w = go->AddComponent<Waiter>();
    w->StartCoroutine(w->CountFrames());
    EXPECT_EQ(w->frames, 1);  // runs at once up to its first wait
    engine.StepFrame(1.0 / 60);
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(w->frames, 3);
    go->SetActive(false);
    engine.StepFrame(1.0 / 60);
    go->SetActive(true);
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(w->frames, 3);  // deactivation ended it for good
    EXPECT_EQ(engine.runningRoutines(), 0u);
    w->StartCoroutine(w->CountFrames());
    GameObject::Destroy(go);
    engine.StepFrame(1.0 / 60);
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(engine.runningRoutines(), 0u);
}

// How long a still window may wait for input: as long as nothing is due, never past a routine's
// wake-up (in real time, through the time scale), not at all while a tween moves something or a
// routine runs every frame.
TEST(FrameLoop, RestLastsUntilTheNextWakeUpAndNeverWhileSomethingMoves)
{
    enum class Work { Nothing, Wait, EveryFrame, ScaledTween, UnscaledTween };
    struct Case {
        const char* what;
        Work work;
        float timeScale;
        double rest;
    } cases[] = {
        {"nothing to do", Work::Nothing, 1, Engine::MAX_REST_SECONDS},
        {"a 0.1 s wait", Work::Wait, 1, 0.1},
        {"a 0.1 s wait at x2", Work::Wait, 2, 0.05},
        {"a 0.1 s wait with time stopped", Work::Wait, 0, Engine::MAX_REST_SECONDS},
        {"a routine of every frame", Work::EveryFrame, 1, 0},
        {"a tween", Work::ScaledTween, 1, 0},
        {"a tween with time stopped", Work::ScaledTween, 0, Engine::MAX_REST_SECONDS},
        {"a tween in real time with time stopped", Work::UnscaledTween, 0, 0},
    };
    for (const Case& c : cases) {
        Engine engine;
        Time::SetTimeScale(c.timeScale);
        GameObject* go = GameObject::Create("w");
        auto* w = go->AddComponent<Waiter>();
        if (c.work == Work::Wait) w->StartCoroutine(w->WaitThenMark());
        if (c.work == Work::EveryFrame) w->StartCoroutine(w->CountFrames());
        if (c.work == Work::ScaledTween || c.work == Work::UnscaledTween) {
            auto* tween = Tween::Begin<TweenPosition>(*go, 5.0f);
            tween->to = {100, 0, 0};
            tween->ignoreTimeScale = c.work == Work::UnscaledTween;
        }
        EXPECT_NEAR(engine.RestAllowance(), c.rest, 1e-4) << c.what;
    }
}
