// The dispatcher reads only the first touch, reports one release per press (also when the touch
// vanishes), and drops destroyed listeners in the middle of a walk without missing live ones.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "src/game/TouchManager.hpp"

namespace {
class Recorder final : public zb::Component, public TouchObserver {
    ZB_COMPONENT(Recorder)
public:
    std::string events;
    Recorder* destroyOnEvent = nullptr;
    void OnTouchEvent(const TouchManager::TouchData& t) override
    {
        events += "PMR"[t.type];
        events += "(" + std::to_string(static_cast<int>(t.x)) + ")";
        if (destroyOnEvent) zb::GameObject::DestroyImmediate(&destroyOnEvent->gameObject());
    }
};

struct TouchSetup {
    zb::Engine engine;
    TouchManager* touch = nullptr;
    TouchSetup()
    {
        zb::Log::SetEnabled(false);
        engine.BuildIntoActiveScene([&] { touch = zb::GameObject::Create("Touch")->AddComponent<TouchManager>(); });
        engine.StepFrame(1.0 / 60.0);
    }
    ~TouchSetup() { zb::Log::SetEnabled(true); }
    Recorder* Listener(const char* name)
    {
        auto* r = zb::GameObject::Create(name)->AddComponent<Recorder>();
        touch->Add(r);
        return r;
    }
    void Queue(zb::PointerEventKind kind, float x) { engine.input().Queue({kind, {x, 100}}); }
    void Frame() { engine.StepFrame(1.0 / 60.0); }
};
}  // namespace

TEST(TouchManager, PressMoveReleaseFromTheFirstTouch)
{
    struct Case {
        const char* name;
        std::vector<std::pair<zb::PointerEventKind, float>> perFrame;  // one event per frame
        std::string expected;
    };
    using K = zb::PointerEventKind;
    const Case cases[] = {
        {"tap", {{K::Down, 10}, {K::Up, 10}}, "P(10)R(10)"},
        {"drag", {{K::Down, 10}, {K::Move, 40}, {K::Move, 40}, {K::Up, 50}}, "P(10)M(40)R(50)"},
        {"cancelled", {{K::Down, 10}, {K::Cancel, 30}}, "P(10)R(30)"},
    };
    for (const Case& c : cases) {
        TouchSetup s;
        Recorder* r = s.Listener("L");
        for (auto [kind, x] : c.perFrame) {
            s.Queue(kind, x);
            s.Frame();
        }
        for (int i = 0; i < 3; ++i) s.Frame();  // a held or lifted finger adds nothing
        EXPECT_EQ(r->events, c.expected) << c.name;
    }
}

TEST(TouchManager, ATouchThatVanishesIsReleasedAtItsLastPosition)
{
    TouchSetup s;
    Recorder* r = s.Listener("L");
    s.Queue(zb::PointerEventKind::Down, 10);
    s.Frame();
    s.Queue(zb::PointerEventKind::Move, 70);
    s.Frame();
    s.engine.input().Clear();  // the finger is gone with no ended phase
    s.Frame();
    s.Frame();
    EXPECT_EQ(r->events, "P(10)M(70)R(70)");
}

TEST(TouchManager, DestroyedListenerIsDroppedAndTheRestStillHear)
{
    TouchSetup s;
    Recorder* first = s.Listener("First");
    Recorder* doomed = s.Listener("Doomed");
    Recorder* last = s.Listener("Last");
    first->destroyOnEvent = doomed;  // destroyed during the walk, before its turn
    s.touch->Add(last);              // a listener added twice hears twice
    s.touch->Notification(TouchManager::PRESS, 5, 5);
    EXPECT_EQ(first->events, "P(5)");
    EXPECT_EQ(last->events, "P(5)P(5)");
    EXPECT_EQ(s.touch->observerCount(), 3u);
}
