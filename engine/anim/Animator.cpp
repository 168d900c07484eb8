/*
 * Runs the state machine and writes the sampled values to objects. Advance is the centre: it takes
 * at most one triggered transition, moves the playhead, fires the events passed on the way,
 * samples the clip at the new time and, for a clip that has ended, enters the next state. Event
 * handlers run in the middle of this and may change state, disable or destroy the animator, so
 * members are looked at again after each batch of events. States refer to clips by index, so clips
 * are added before the states that name them.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

void Animator::AddClip(AnimationClip clip)
{
    if (clip.length < 0) clip.length = 0;
    // Sampling and event firing both rely on time order; the stable sort keeps events with equal
    // times in the order they were given.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (auto& track : clip.tracks)
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimationKeyframe& a, const AnimationKeyframe& b) { return a.time < b.time; });
    for (auto& c : m_clips)
        if (c.name == clip.name) {
            // Replaced in place, so the clip indices held by states stay right.
            c = std::move(clip);
            return;
        }
    m_clips.push_back(std::move(clip));
}

void Animator::AddState(std::string name, const std::string& clip)
{
    int index = -1;
    for (size_t i = 0; i < m_clips.size(); ++i)
        if (m_clips[i].name == clip) index = int(i);
    if (index < 0 && !clip.empty()) Log::Error("Animator: state '" + name + "' names an unknown clip '" + clip + "'");
    for (auto& s : m_states)
        if (s.name == name) {
            // Adding a state again points it at another clip and keeps its nextOnEnd.
            s.clip = index;
            return;
        }
    m_states.push_back({std::move(name), index, {}});
    // The first state added is the default unless SetDefaultState has already named one.
    if (m_default.empty()) m_default = m_states.back().name;
}

void Animator::AddTransition(std::string from, std::string trigger, std::string to)
{
    if (from == "Any State") from.clear();
    m_transitions.push_back({std::move(from), std::move(trigger), std::move(to)});
}

void Animator::SetNextStateOnEnd(const std::string& state, std::string next)
{
    for (auto& s : m_states)
        if (s.name == state) {
            s.nextOnEnd = std::move(next);
            return;
        }
    Log::Error("Animator: no state '" + state + "' to continue from");
}

void Animator::SetDefaultState(std::string name) { m_default = std::move(name); }

// A trigger stays set until a transition uses it or ResetTrigger clears it; setting it twice
// before then counts once.
void Animator::SetTrigger(const std::string& name) { m_triggers.insert(name); }

void Animator::ResetTrigger(const std::string& name) { m_triggers.erase(name); }

const AnimatorState* Animator::FindState(std::string_view name) const
{
    for (const auto& s : m_states)
        if (s.name == name) return &s;
    return nullptr;
}

float Animator::normalizedTime() const
{
    const AnimatorState* s = FindState(m_current);
    if (!s || s->clip < 0) return 0;
    float len = m_clips[size_t(s->clip)].length;
    // Three loops played and 0.5 s into a 2 s clip gives 3.25. A clip of no length reads as
    // finished, 1.
    return len > 0 ? m_loops + m_time / len : 1.0f;
}

// Resets the playhead without sampling, so objects keep their pose until the next Sample. An
// unknown name leaves the current state running.
void Animator::Enter(const std::string& state)
{
    if (!FindState(state)) {
        Log::Error("Animator: no state '" + state + "' on " + gameObject().name());
        return;
    }
    m_current = state;
    m_time = 0;
    m_loops = 0;
    m_fresh = true;
}

void Animator::Play(const std::string& state)
{
    Enter(state);
    // Shows the first pose at once; events at time 0 wait for the next Advance.
    if (const AnimatorState* s = FindState(m_current); s && s->clip >= 0) Sample(m_clips[size_t(s->clip)], 0);
}

void Animator::OnEnable()
{
    // Enabling again after a pause keeps the state and playhead it had.
    if (m_current.empty() && !m_default.empty()) Enter(m_default);
}

void Animator::Update() { Advance(Time::deltaTime()); }

// Fires events in (from, to], so windows that meet end to end fire an event on the border once.
// includeFrom closes the lower end for a playhead that has just started at 0, where no earlier
// window covered that time.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom)
{
    Ref<Animator> self(this);
    for (const auto& e : clip.events) {
        bool due = (includeFrom ? e.time >= from : e.time > from) && e.time <= to;
        if (!due) continue;
        ClickDispatcher::Ask(gameObject(), e.call.operation);
        // The handler must not be called once the animator is gone or disabled, so this is tested
        // both before and after the call.
        if (!self || !isActiveAndEnabled()) return;
        e.call.Invoke();
        if (!self || !isActiveAndEnabled()) return;  // a handler stopped the animator
    }
}

void Animator::Advance(float dt)
{
    if (m_current.empty() && !m_default.empty()) Enter(m_default);
    if (dt < 0) dt = 0;
    // The first match in the order added wins and uses up its own trigger; other triggers stay set
    // for later frames.
    for (const auto& tr : m_transitions) {
        if (!tr.from.empty() && tr.from != m_current) continue;
        auto it = m_triggers.find(tr.trigger);
        if (it == m_triggers.end()) continue;
        m_triggers.erase(it);
        Enter(tr.to);
        break;  // one transition a frame
    }
    const AnimatorState* state = FindState(m_current);
    if (!state || state->clip < 0) return;
    // Clip by copy of index: an event handler may add clips and move the vector.
    size_t clipIndex = size_t(state->clip);
    // A copy, because m_current is what a handler changes; comparing the two afterwards shows
    // whether the state was left.
    std::string stateName = m_current;
    Ref<Animator> self(this);
    float prev = m_time;
    bool fresh = m_fresh;
    m_fresh = false;
    float len = m_clips[clipIndex].length;
    float t = prev + dt;
    if (m_clips[clipIndex].loop && len > 0) {
        // Each pass over the end fires the rest of the clip, then the start of the next loop. A
        // clip far shorter than a frame would fire its events a great many times; past a few
        // dozen passes the surplus is dropped.
        constexpr int kMaxPassesPerFrame = 32;
        // With length 1, a playhead at 0.75 and dt 0.5, t is 1.25: the first pass fires (0.75, 1],
        // then t becomes 0.25 and the window after the loop fires [0, 0.25], with fresh set so
        // that events at 0 fire again.
        for (int pass = 0; t >= len; ++pass) {
            if (pass == kMaxPassesPerFrame) {
                // The dropped passes are not added to m_loops either.
                t = std::fmod(t, len);
                break;
            }
            FireEvents(m_clips[clipIndex], prev, len, fresh);
            // Enter has already set the new state's playhead, so returning here keeps the old
            // state's time from overwriting it.
            if (!self || m_current != stateName) return;
            t -= len;
            prev = 0;
            fresh = true;
            m_loops += 1;
        }
        FireEvents(m_clips[clipIndex], prev, t, fresh);
        if (!self || m_current != stateName) return;
        m_time = t;
        Sample(m_clips[clipIndex], t);
        return;
    }
    // Also reached by a looping clip of zero length, which could never get past its end in the
    // loop above.
    bool ended = t >= len;
    if (ended) t = len;
    FireEvents(m_clips[clipIndex], prev, t, fresh);
    if (!self || m_current != stateName) return;
    m_time = t;
    Sample(m_clips[clipIndex], t);
    // Acts on the end once: a playhead already resting at the end from an earlier call does not
    // count again. A zero-length clip starts at its end, so fresh lets its first advance count.
    if (ended && !(prev >= len && !fresh)) {
        // Looked up again because a handler may have added states, which can move the vector that
        // state points into.
        std::string next = FindState(stateName) ? FindState(stateName)->nextOnEnd : std::string();
        if (!next.empty()) Enter(next);
    }
}

namespace {
// Needs at least one key, in time order; times outside the keys take the nearest end's value.
// Between a key of 10 at 1 s and one of 20 at 3 s, t = 1.5 gives u = 0.25 and 12.5.
template <class T, class Get>
T InterpolateKeys(const std::vector<AnimationKeyframe>& keys, float t, Get get)
{
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i)
        if (t < keys[i].time) {
            const auto &a = keys[i - 1], &b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * u;
        }
    return get(keys.back());
}
// Takes the last key at or before t, or the first key when t is earlier than all of them.
const AnimationKeyframe& StepKey(const std::vector<AnimationKeyframe>& keys, float t)
{
    const AnimationKeyframe* k = &keys.front();
    for (const auto& key : keys)
        if (key.time <= t) k = &key;
    return *k;
}
}  // namespace

void Animator::Sample(const AnimationClip& clip, float t)
{
    for (const auto& track : clip.tracks) {
        if (track.keys.empty()) continue;
        // Resolved by path on every sample, so children may come and go; a track without its
        // object is skipped.
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().FindChild(track.path);
        if (!target) continue;
        Transform& tf = target->transform();
        switch (track.property) {
            case AnimProperty::LocalPosition:
                tf.SetLocalPosition(
                    InterpolateKeys<Vector3>(track.keys, t, [](const AnimationKeyframe& k) { return k.vector; }));
                break;
            case AnimProperty::LocalScale:
                tf.SetLocalScale(
                    InterpolateKeys<Vector3>(track.keys, t, [](const AnimationKeyframe& k) { return k.vector; }));
                break;
            case AnimProperty::RotationZ:
                tf.SetLocalEulerZ(
                    InterpolateKeys<float>(track.keys, t, [](const AnimationKeyframe& k) { return k.value; }));
                break;
            case AnimProperty::WidgetAlpha:
                if (auto* w = target->GetComponent<Widget>())
                    w->SetAlpha(
                        InterpolateKeys<float>(track.keys, t, [](const AnimationKeyframe& k) { return k.value; }));
                break;
            case AnimProperty::WidgetColor:
                if (auto* w = target->GetComponent<Widget>()) {
                    const AnimationKeyframe* a = &track.keys.front();
                    const AnimationKeyframe* b = a;
                    // Leaves a on the last key at or before t and b on the one after it. Before
                    // the first key or past the last, both are the same key, so the span is 0 and
                    // its colour is used as it is.
                    for (size_t i = 0; i < track.keys.size(); ++i)
                        if (track.keys[i].time <= t)
                            a = b = &track.keys[i];
                        else {
                            b = &track.keys[i];
                            break;
                        }
                    float span = b->time - a->time;
                    w->SetColor(span > 0 ? Color::Lerp(a->color, b->color, (t - a->time) / span) : a->color);
                }
                break;
            case AnimProperty::SpriteName:
                if (auto* s = target->GetComponent<Sprite>()) s->SetSpriteName(StepKey(track.keys, t).spriteName);
                break;
            case AnimProperty::Active: {
                bool on = StepKey(track.keys, t).active;
                // Called on a change alone, not on every sample.
                if (target->activeSelf() != on) target->SetActive(on);
                break;
            }
        }
    }
}

void Animator::VisitRefs(const RefVisitor& v)
{
    for (auto& clip : m_clips)
        for (auto& e : clip.events) e.call.VisitRefs(v);
}

}  // namespace zb
