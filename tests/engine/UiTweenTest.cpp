// Tweens as the frame loop plays them: delay, duration, styles, the end notification, restarts.
#include <gtest/gtest.h>

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenColor.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "engine/ui/TweenScale.hpp"
#include "engine/ui/TweenSystem.hpp"

#include <functional>

using namespace zb;

namespace {

// Counts calls of its named operation "Done", as a tween's authored end notification makes them.
class DoneCounter : public Component {
    ZB_COMPONENT(DoneCounter)
public:
    int done = 0;
    void Done() { ++done; }
    const OperationTable& Operations() const override
    {
        // Built on the first call and shared by every DoneCounter, which works because the entry
        // holds a member pointer and no object. The name must match the string in the bindings
        // below exactly.
        static const OperationTable table = OperationTable::Of<DoneCounter>({{"Done", &DoneCounter::Done}});
        return table;
    }
};

// Steps the engine n times by a fixed time, so n frames at the default are n tenths of a second
// for whatever is playing.
void Frames(Engine& engine, int n, double seconds = 0.1)
{
    for (int i = 0; i < n; ++i) engine.StepFrame(seconds);
}

TEST(UiTween, OnceFiresItsEndNotificationOnceAndDisablesItself)
{
    Engine engine;
    GameObject* go = GameObject::Create("Mover");
    auto* counter = go->AddComponent<DoneCounter>();
    auto* tw = go->AddComponent<TweenPosition>();
    tw->from = {0, 0, 0};
    tw->to = {100, 50, 0};
    tw->duration = 0.5f;
    // A tween tells its end in two ways, through a named operation on a component and through a
    // function added in code; the test counts both.
    tw->onFinished.push_back(Binding{counter, "Done", {}, {}});
    int coded = 0;
    tw->AddOnFinished([&] { ++coded; });

    // Three frames are 0.3 s of a 0.5 s tween, so the factor is 0.6 and x is 0.6 * 100 = 60.
    // Adding the component was enough to start it.
    Frames(engine, 3);
    EXPECT_NEAR(go->transform().localPosition().x, 60, 1e-3);
    // Two frames finish the tween; the other eight show that a finished one does not notify again.
    Frames(engine, 10);
    EXPECT_EQ(counter->done, 1);
    EXPECT_EQ(coded, 1);
    EXPECT_FALSE(tw->enabled());
    // Compared exactly: the tween must land on its end value, not merely close to it.
    EXPECT_EQ(go->transform().localPosition(), (Vector3{100, 50, 0}));

    // Played again from the start, it ends (and tells) once more.
    tw->ResetToBeginning();
    // The tween disabled itself at its end, so playing must enable it again. One frame is then 0.1
    // / 0.5 = 0.2 of the way, which puts x at 20. The listeners stay registered across the
    // restart.
    tw->PlayForward();
    engine.StepFrame(0.1);
    EXPECT_NEAR(go->transform().localPosition().x, 20, 1e-3);
    Frames(engine, 10);
    EXPECT_EQ(counter->done, 2);
    EXPECT_EQ(coded, 2);
}

TEST(UiTween, DelayAndStylesMoveTheFactor)
{
    struct Case {
        const char* name;
        Tween::Style style;
        float delay, duration;
        int frames;  // of 0.1 s
        float factor;
    };
    // The factor comes from the time left after the delay, divided by the duration. With a delay
    // of 0.25 s, three frames leave 0.3 - 0.25 = 0.05. At 1.3 s a loop has wrapped to 0.3 while
    // ping-pong is on its way back at 1 - 0.3 = 0.7; at 2.3 s ping-pong is going forward again at
    // 0.3.
    const Case cases[] = {
        {"waits out the delay", Tween::Style::Once, 0.5f, 1, 5, 0},
        {"moves after the delay", Tween::Style::Once, 0.5f, 1, 8, 0.3f},
        {"a frame over the delay moves by the rest", Tween::Style::Once, 0.25f, 1, 3, 0.05f},
        {"loop starts over", Tween::Style::Loop, 0, 1, 13, 0.3f},
        {"ping-pong turns round", Tween::Style::PingPong, 0, 1, 13, 0.7f},
        {"ping-pong comes back", Tween::Style::PingPong, 0, 1, 23, 0.3f},
        {"zero duration jumps to the end", Tween::Style::Once, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* go = GameObject::Create("T");
        auto* tw = go->AddComponent<TweenScale>();
        tw->style = c.style;
        tw->delay = c.delay;
        tw->duration = c.duration;
        Frames(engine, c.frames);
        EXPECT_NEAR(tw->tweenFactor(), c.factor, 1e-4) << c.name;
    }
}

TEST(UiTween, ResetToBeginningRestartsTheDelayAndAppliesTheStartWhenPlayed)
{
    Engine engine;
    GameObject* go = GameObject::Create("T");
    auto* tw = go->AddComponent<TweenPosition>();
    tw->from = {10, 0, 0};
    tw->to = {20, 0, 0};
    tw->delay = 0.3f;
    tw->duration = 1;
    // 0.8 s less the 0.3 s delay leaves half of the 1 s duration, so x is halfway from 10 to 20.
    Frames(engine, 8);
    EXPECT_NEAR(tw->tweenFactor(), 0.5f, 1e-4);

    tw->ResetToBeginning();
    EXPECT_EQ(tw->tweenFactor(), 0);
    EXPECT_NEAR(go->transform().localPosition().x, 15, 1e-3) << "the start is applied when it plays, not at reset";
    tw->PlayForward();
    Frames(engine, 3);
    EXPECT_EQ(tw->tweenFactor(), 0) << "the delay starts over";
    // The first three frames used up the delay; these two give 0.2, and x = 10 + 0.2 * 10 = 12.
    Frames(engine, 2);
    EXPECT_NEAR(tw->tweenFactor(), 0.2f, 1e-4);
    EXPECT_NEAR(go->transform().localPosition().x, 12, 1e-3);

    // Reverse runs back to 0, and that is where a Once tween ends.
    int ended = 0;
    tw->AddOnFinished([&] { ++ended; });
    // Starts from the current factor, 0.2, and does not wait for the delay again: waiting would
    // use up all three frames.
    tw->PlayReverse();
    Frames(engine, 3);
    EXPECT_EQ(tw->tweenFactor(), 0);
    EXPECT_EQ(ended, 1);
}

TEST(UiTween, AnEndNotificationMayStopAndStartTweensWhileTheFrameWalksThem)
{
    struct Case {
        const char* what;
        // Runs inside the first tween's end notification, while the system is still going through
        // its tweens.
        std::function<void(Tween& ending, Tween& later, Tween& fresh)> onEnd;
        float later1, fresh1;  // factors after the frame the first tween ends in
        // How many tweens the system counts as playing after the first frame; an ended tween that
        // is not restarted has dropped out.
        size_t playing1;
        float later2, fresh2;  // and after one frame more
        int ends2;
    };
    const Case cases[] = {
        {"nothing", [](Tween&, Tween&, Tween&) {}, 0.1f, 0, 1, 0.2f, 0, 1},
        {"stops a later one before its turn", [](Tween&, Tween& later, Tween&) { later.SetEnabled(false); }, 0, 0, 0, 0,
         0, 1},
        {"starts a fresh one for the next frame", [](Tween&, Tween&, Tween& fresh) { fresh.PlayForward(); }, 0.1f, 0, 2,
         0.2f, 0.1f, 1},
        {"stops and restarts a later one, which keeps its turn",
         [](Tween&, Tween& later, Tween&) {
             later.SetEnabled(false);
             later.PlayForward();
         },
         0.1f, 0, 1, 0.2f, 0, 1},
        {"plays itself again from the next frame",
         [](Tween& ending, Tween&, Tween&) {
             ending.ResetToBeginning();
             ending.PlayForward();
         },
         0.1f, 0, 2, 0.2f, 0, 2},
    };
    for (const Case& c : cases) {
        Engine engine;
        // Created before the other two, so it has its turn first and can still stop the later one
        // within the same frame.
        auto* ending = GameObject::Create("ending")->AddComponent<TweenPosition>();
        // Exactly one frame long, so that it ends in the first step.
        ending->duration = 0.1f;
        auto* later = GameObject::Create("later")->AddComponent<TweenPosition>();
        later->duration = 1;
        auto* fresh = GameObject::Create("fresh")->AddComponent<TweenPosition>();
        fresh->duration = 1;
        fresh->SetEnabled(false);
        int ends = 0;
        ending->AddOnFinished([&] {
            ++ends;
            // Only the first end acts. In the row that replays itself, the second end is just
            // counted.
            if (ends == 1) c.onEnd(*ending, *later, *fresh);
        });
        auto& system = TweenSystem::Of(engine);
        // Enabled tweens count as soon as they are added, before any frame; the disabled one does
        // not.
        EXPECT_EQ(system.playing(), 2u) << c.what;

        engine.StepFrame(0.1);
        EXPECT_EQ(ends, 1) << c.what;
        EXPECT_NEAR(later->tweenFactor(), c.later1, 1e-4) << c.what;
        EXPECT_NEAR(fresh->tweenFactor(), c.fresh1, 1e-4) << c.what;
        EXPECT_EQ(system.playing(), c.playing1) << c.what;
        engine.StepFrame(0.1);
        EXPECT_NEAR(later->tweenFactor(), c.later2, 1e-4) << c.what;
        EXPECT_NEAR(fresh->tweenFactor(), c.fresh2, 1e-4) << c.what;
        EXPECT_EQ(ends, c.ends2) << c.what;
    }
}

TEST(UiTween, TimeScaleStopsTweensUnlessTheyIgnoreIt)
{
    Engine engine;
    GameObject* go = GameObject::Create("T");
    auto* scaled = go->AddComponent<TweenScale>();
    auto* free = go->AddComponent<TweenPosition>();
    free->ignoreTimeScale = true;
    Time::SetTimeScale(0);
    // Two unscaled frames give 0.2, as the default duration is 1 s.
    Frames(engine, 2);
    EXPECT_EQ(scaled->tweenFactor(), 0);
    EXPECT_NEAR(free->tweenFactor(), 0.2f, 1e-4);
}

TEST(UiTween, AlphaAndColourReachWidgetOrPanel)
{
    Engine engine;
    GameObject* withWidget = GameObject::Create("W");
    auto* sprite = withWidget->AddComponent<Sprite>();
    auto* fade = withWidget->AddComponent<TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    auto* tint = withWidget->AddComponent<TweenColor>();
    tint->from = Color{1, 0, 0, 1};
    tint->to = Color{0, 0, 1, 1};
    GameObject* withPanel = GameObject::Create("P");
    auto* panel = withPanel->AddComponent<Panel>();
    // The same tween type as on the sprite's object, but here there is no widget, so it drives the
    // panel's alpha.
    auto* panelFade = withPanel->AddComponent<TweenAlpha>();
    panelFade->from = 0;
    panelFade->to = 1;

    Frames(engine, 5);
    EXPECT_NEAR(panel->alpha(), 0.5f, 1e-4);
    EXPECT_NEAR(sprite->color().r, 0.5f, 1e-4);
    EXPECT_NEAR(sprite->color().b, 0.5f, 1e-4);
    // Colour and alpha tweens share the widget's colour; the last one to run sets alpha.
    Frames(engine, 10);
    EXPECT_EQ(panel->alpha(), 1);
    // The sprite's alpha is not checked, because both of its tweens write it and the result
    // depends on their order.
    EXPECT_EQ(sprite->color().b, 1);
}

TEST(UiTween, EasingKeepsItsEnds)
{
    for (auto m : {Tween::Method::Linear, Tween::Method::EaseIn, Tween::Method::EaseOut, Tween::Method::EaseInOut}) {
        EXPECT_NEAR(Tween::Ease(m, 0), 0, 1e-6);
        EXPECT_NEAR(Tween::Ease(m, 1), 1, 1e-6);
    }
    // The ends alone would not tell the curves apart; the midpoint does, low for ease-in, high for
    // ease-out and even for both.
    EXPECT_LT(Tween::Ease(Tween::Method::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(Tween::Ease(Tween::Method::EaseOut, 0.5f), 0.5f);
    EXPECT_NEAR(Tween::Ease(Tween::Method::EaseInOut, 0.5f), 0.5f, 1e-6);
}

TEST(UiTween, CopiedTweenNotifiesTheCopiedTarget)
{
    Engine engine;
    GameObject* tpl = GameObject::CreateTemplate("Fader");
    auto* counter = tpl->AddComponent<DoneCounter>();
    auto* tw = tpl->AddComponent<TweenScale>();
    tw->duration = 0.1f;
    // The binding points at the template's own counter, so instantiating has to redirect it to the
    // counter on the copy.
    tw->onFinished.push_back(Binding{counter, "Done", {}, {}});
    GameObject* copy = GameObject::Instantiate(*tpl);
    Frames(engine, 2);
    EXPECT_EQ(copy->GetComponent<DoneCounter>()->done, 1);
    // Stays 0 only if the copy's binding was redirected and the template's own tween never played
    // to its end.
    EXPECT_EQ(counter->done, 0);
}

}  // namespace

namespace {

TEST(UiTween, BeginStartsAFreshTweenOnTheObject)
{
    Engine engine;
    GameObject* go = GameObject::Create("T");
    // The object has no such tween yet, so this adds one. The target is set afterwards, before the
    // first frame: 0.1 / 0.4 of 40 is 10.
    auto* tw = Tween::Begin<TweenPosition>(*go, 0.4f);
    tw->to = {40, 0, 0};
    engine.StepFrame(0.1);
    EXPECT_NEAR(go->transform().localPosition().x, 10, 1e-3);
    // Called again at factor 0.25, it reuses the component instead of adding a second, and the
    // factor is back at 0 without a frame.
    EXPECT_EQ(Tween::Begin<TweenPosition>(*go, 1.0f), tw) << "the same tween, started over";
    EXPECT_EQ(tw->tweenFactor(), 0);
}

}  // namespace
