// The animator as frames drive it: triggers move between states, clips key objects by path,
// events fire once each time the playhead passes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/ui/Sprite.hpp"

using namespace zb;

namespace {

// Drives an Animator in frames of 0.1 s and reads what it did from three places: the position of
// Body, the sprite name on Body, and the lines collected here. Clip events reach a component by
// operation name, so Note is published through Operations and Event binds to it. The fixture
// builds the same two-state animator for each test, and a test then sets triggers or calls Play
// and steps the engine. Expected values follow from the time spent in the state, such as x = 2
// after 0.1 s of Hit.
class EventLog : public Component {
    ZB_COMPONENT(EventLog)
public:
    std::vector<std::string> lines;
    void Note(const std::string& what) { lines.push_back(what); }
    const OperationTable& Operations() const override
    {
        // Built on the first call and shared by all EventLog objects. The name must match the one
        // Event puts into its Binding, since the call is found by that text.
        static const OperationTable table = OperationTable::Of<EventLog>({{"Note", &EventLog::Note}});
        return table;
    }
};

// The log is held as a plain pointer, so it must exist before the event is made and live as long
// as the clip is played.
AnimationEvent Event(float time, EventLog* log, const char* text)
{
    AnimationEvent e;
    e.time = time;
    e.call = Binding{log, "Note", {}, {}};
    e.call.args.text = text;
    return e;
}

// Fills in time and vector only, which suits position tracks; the sprite keys are built by hand
// because they carry a name instead.
AnimationKeyframe Key(float time, Vector3 v)
{
    AnimationKeyframe k;
    k.time = time;
    k.vector = v;
    return k;
}

// Idle loops for a second (event "tick" at 0.5); Hit lasts 0.5 s, moves Body right, shows
// another sprite at 0.2 s, fires "hit" at 0.25 s and goes back to Idle at its end.
class AnimAnimator : public ::testing::Test {
protected:
    AnimAnimator()
    {
        GameObject* go = GameObject::Create("Char");
        m_log = go->AddComponent<EventLog>();
        m_body = GameObject::Create("Body", go);
        m_sprite = m_body->AddComponent<Sprite>();
        m_sprite->SetSpriteName("idle");
        m_anim = go->AddComponent<Animator>();

        AnimationClip idle{"idle", 1.0f, true, {}, {Event(0.5f, m_log, "tick")}};
        AnimationClip hit{"hit", 0.5f, false, {}, {Event(0.25f, m_log, "hit")}};
        // The path is relative to the Animator's object, so it names the child Body. Ten units in
        // 0.5 s give 2 units per frame of 0.1 s.
        hit.tracks.push_back({"Body", AnimProperty::LocalPosition, {Key(0, {0, 0, 0}), Key(0.5f, {10, 0, 0})}});
        AnimationKeyframe a, b;
        a.spriteName = "idle";
        b.time = 0.2f;
        b.spriteName = "ouch";
        hit.tracks.push_back({"Body", AnimProperty::SpriteName, {a, b}});
        m_anim->AddClip(idle);
        m_anim->AddClip(hit);
        m_anim->AddState("Idle", "idle");
        m_anim->AddState("Hit", "hit");
        m_anim->AddTransition("", "hit", "Hit");
        m_anim->SetNextStateOnEnd("Hit", "Idle");
        m_anim->SetDefaultState("Idle");
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_engine.StepFrame(0.1);
    }

    // As a member it is ready before the constructor body runs, which creates game objects right
    // away.
    Engine m_engine;
    EventLog* m_log = nullptr;
    GameObject* m_body = nullptr;
    Sprite* m_sprite = nullptr;
    Animator* m_anim = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(AnimAnimator, TriggerEntersTheStateAndItsEventFiresOnce)
{
    Frames(2);
    EXPECT_TRUE(m_anim->IsInState("Idle"));
    m_anim->SetTrigger("hit");
    // One frame both takes the transition and plays the first 0.1 s of Hit, so x is already 2
    // while the sprite change at 0.2 s is still ahead.
    Frames(1);
    EXPECT_EQ(m_anim->currentState(), "Hit");
    EXPECT_FALSE(m_anim->IsTriggerSet("hit")) << "a trigger is used up by its transition";
    EXPECT_NEAR(m_body->transform().localPosition().x, 2, 1e-3);
    EXPECT_EQ(m_sprite->spriteName(), "idle");
    // Hit is now at 0.3 s: past the sprite key at 0.2 and the event at 0.25, with x at 0.3 / 0.5 *
    // 10 = 6.
    Frames(2);
    EXPECT_EQ(m_log->lines, Lines{"hit"});
    EXPECT_NEAR(m_body->transform().localPosition().x, 6, 1e-3);
    EXPECT_EQ(m_sprite->spriteName(), "ouch");
    Frames(2);
    EXPECT_TRUE(m_anim->IsInState("Idle")) << "the clip ended and went on";
    // Compared exactly, because the clip must land on its last key before it is left; Idle has no
    // tracks, so nothing moves Body afterwards.
    EXPECT_EQ(m_body->transform().localPosition().x, 10);
    // Another second of Idle passes 0.5 once. The 0.2 s of Idle before the trigger were too short
    // for a tick.
    Frames(10);
    EXPECT_EQ(m_log->lines, (Lines{"hit", "tick"}));
}

TEST_F(AnimAnimator, LoopingClipFiresItsEventOnEveryPass)
{
    Frames(26);  // 2.6 s of Idle: the playhead passed 0.5, 1.5 and 2.5
    EXPECT_EQ(m_log->lines, (Lines{"tick", "tick", "tick"}));
    // Whole passes are counted in, so the value is 2.6 and not 0.6; with a clip of one second it
    // equals the elapsed seconds.
    EXPECT_NEAR(m_anim->normalizedTime(), 2.6f, 1e-3);
}

TEST_F(AnimAnimator, UnknownOrResetTriggersChangeNothing)
{
    // No transition uses this name, and the second trigger is withdrawn before a frame can act on
    // it.
    m_anim->SetTrigger("jump");
    m_anim->SetTrigger("hit");
    m_anim->ResetTrigger("hit");
    Frames(3);
    EXPECT_TRUE(m_anim->IsInState("Idle"));
    // Play takes effect at once, with no frame in between, unlike a trigger.
    m_anim->Play("Hit");
    EXPECT_TRUE(m_anim->IsInState("Hit"));
    m_anim->Play("Nowhere");  // logged, stays
    EXPECT_TRUE(m_anim->IsInState("Hit"));
}

TEST_F(AnimAnimator, EventThatDestroysTheAnimatorStopsIt)
{
    class Stopper : public Component {
        ZB_COMPONENT(Stopper)
    public:
        // Removes the Animator immediately, while it is still in the middle of firing its events.
        void Stop() { GameObject::DestroyImmediate(gameObject().GetComponent<Animator>()); }
        const OperationTable& Operations() const override
        {
            static const OperationTable table = OperationTable::Of<Stopper>({{"Stop", &Stopper::Stop}});
            return table;
        }
    };
    auto* stopper = m_anim->gameObject().AddComponent<Stopper>();
    AnimationClip boom{"boom", 1.0f, false, {}, {}};
    AnimationEvent stop;
    stop.time = 0.1f;
    stop.call = Binding{stopper, "Stop", {}, {}};
    // Both events are due at the same moment with the stop first, so the second one shows whether
    // the Animator goes on through its list after being destroyed.
    boom.events = {stop, Event(0.1f, m_log, "after")};
    m_anim->AddClip(boom);
    m_anim->AddState("Boom", "boom");
    m_anim->Play("Boom");
    // Fetched beforehand, since m_anim dangles once the event has run.
    GameObject& owner = m_anim->gameObject();  // the animator itself is gone after the event
    Frames(3);
    EXPECT_EQ(owner.GetComponent<Animator>(), nullptr);
    EXPECT_TRUE(m_log->lines.empty());
}

}  // namespace
