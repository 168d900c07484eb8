#pragma once
// Moves one value of its object from a start to an end over `duration` seconds, after `delay`
// seconds. A tween plays while its component is enabled, so enabling it starts it. The engine
// advances tweens once a frame after the coroutines, in scaled time unless ignoreTimeScale.
//   Once: stops at the end, fires the end notification exactly once, and disables itself.
//   Loop: starts over from the beginning.  PingPong: turns round at each end.
// The factor runs 0..1 (0 = from, 1 = to); PlayReverse runs it back towards 0, and for a Once
// tween reaching 0 is its end.
#include <functional>
#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace zb {

class Tween : public Component {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut };

    float delay = 0;
    float duration = 1;
    Style style = Style::Once;
    Method method = Method::Linear;
    bool ignoreTimeScale = false;
    std::vector<Binding> onFinished;  // named operations run at the end

    float tweenFactor() const { return m_factor; }
    // Back to the start side of the current direction; the delay starts again. The start value
    // is applied when the tween next plays. Inline, as Play: a block's hit restarts two tweens.
    void ResetToBeginning()
    {
        m_factor = m_forward ? 0.0f : 1.0f;
        m_begun = true;
        m_delayPending = true;
        m_sampleStart = true;
    }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward)
    {
        m_forward = forward;
        SetEnabled(true);
    }
    bool playingForward() const { return m_forward; }
    // Moves straight to a factor and applies it.
    void SetFactor(float factor);
    void AddOnFinished(std::function<void()> callback) { m_callbacks.push_back(std::move(callback)); }
    void ClearOnFinished() { m_callbacks.clear(); }

    // The tween of type T on the object (added when missing), set to the duration and played
    // forward from its start.
    template <class T>
    static T* Begin(GameObject& go, float duration)
    {
        T* t = go.GetComponent<T>();
        if (!t) t = go.AddComponent<T>();
        t->duration = duration;
        t->style = Style::Once;
        t->ResetToBeginning();
        t->PlayForward();
        return t;
    }

    // The eased value of a factor for a method.
    static float Ease(Method method, float factor);

    // Advances by dt seconds (the engine's tween step calls this).
    void Advance(float dt);

    void VisitRefs(const RefVisitor& v) override { VisitAll(onFinished, v); }
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Applies the eased factor to the object.
    virtual void Apply(float eased) = 0;

private:
    void Sample();
    void Finish();

    float m_factor = 0;
    bool m_forward = true;
    float m_delayLeft = 0;
    // The delay is read when the tween first advances (after the authored fields are set) and
    // again after each reset; a reset also applies the start value at that first advance.
    bool m_begun = false;
    bool m_delayPending = false;
    bool m_sampleStart = false;
    std::vector<std::function<void()>> m_callbacks;
};

}  // namespace zb
