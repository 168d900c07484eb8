#pragma once
// A small state machine of animation clips. Each state plays one clip; triggers move between
// states along transitions (from a named state or from any state), and a state may go on to a
// next one when its clip ends. Clips key values of objects below the animator by path (local
// position, local scale, rotation about z, widget alpha and colour, sprite name, active flag),
// linearly between keys for numbers and step-wise for names and flags. Clip events call named
// operations once each time the playhead passes them, in time order. The animator advances in
// its Update, in scaled time.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

enum class AnimProperty { LocalPosition, LocalScale, RotationZ, WidgetAlpha, WidgetColor, SpriteName, Active };

struct AnimationKeyframe {
    float time = 0;          // seconds from the clip's start
    Vector3 vector;          // LocalPosition, LocalScale
    float value = 0;         // RotationZ (degrees), WidgetAlpha
    Color color;             // WidgetColor
    std::string spriteName;  // SpriteName
    bool active = true;      // Active
};

struct AnimationTrack {
    std::string path;  // below the animator's object ("Body/Eye"); empty for the object itself
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimationKeyframe> keys;  // in time order
};

struct AnimationEvent {
    float time = 0;
    Binding call;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorState {
    std::string name;
    int clip = -1;          // index into the clips; -1 plays nothing
    std::string nextOnEnd;  // entered when a clip that does not loop ends; empty stays
};

struct AnimatorTransition {
    std::string from;  // a state's name, or empty for any state
    std::string trigger;
    std::string to;
};

class Animator : public Component {
    ZB_COMPONENT(Animator)
public:
    void AddClip(AnimationClip clip);
    const std::vector<AnimationClip>& clips() const { return m_clips; }
    // The clip must have been added; an unknown clip is logged and the state plays nothing.
    void AddState(std::string name, const std::string& clip);
    // from empty (or "Any State") means any state.
    void AddTransition(std::string from, std::string trigger, std::string to);
    void SetNextStateOnEnd(const std::string& state, std::string next);
    void SetDefaultState(std::string name);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(std::string_view name) const { return m_triggers.count(std::string(name)) != 0; }

    bool IsInState(std::string_view name) const { return m_current == name; }
    const std::string& currentState() const { return m_current; }
    // Time in the current state over its clip's length (grows past 1 for looping clips).
    float normalizedTime() const;
    // Enters a state at once, from its start.
    void Play(const std::string& state);
    // Advances by dt seconds (Update calls it with the scaled frame time).
    void Advance(float dt);

    void VisitRefs(const RefVisitor& v) override;
    void OnEnable() override;
    void Update() override;

private:
    const AnimatorState* FindState(std::string_view name) const;
    void Enter(const std::string& state);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void Sample(const AnimationClip& clip, float t);

    std::vector<AnimationClip> m_clips;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    std::set<std::string> m_triggers;
    std::string m_default;
    std::string m_current;
    float m_time = 0;      // seconds in the current state
    float m_loops = 0;     // whole loops played in the current state
    bool m_fresh = false;  // just entered: events at time 0 are still due
};

}  // namespace zb
