#include "engine/ui/Tween.hpp"

#include <cmath>

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Trig.hpp"
#include "engine/ui/TweenSystem.hpp"

namespace zb {

float Tween::Ease(Method method, float f)
{
    f = Clamp01(f);
    constexpr float kHalfPi = 1.5707963267948966f;
    switch (method) {
        case Method::Linear:
            return f;
        case Method::EaseIn:
            return 1 - Trig::Cos(f * kHalfPi);
        case Method::EaseOut:
            return Trig::Sin(f * kHalfPi);
        case Method::EaseInOut:
            return 0.5f - 0.5f * Trig::Cos(f * 2 * kHalfPi);
    }
    return f;
}

void Tween::OnEnable()
{
    // Only the first enabling arms the delay; a later one goes on from the current factor unless
    // ResetToBeginning came before it.
    if (!m_begun) {
        m_begun = true;
        m_delayPending = true;
    }
    if (Engine* e = Engine::CurrentOrNull()) TweenSystem::Of(*e).Add(this);
}

void Tween::OnDisable()
{
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* s = e->GetService<TweenSystem>()) s->Remove(this);
}

void Tween::SetFactor(float factor)
{
    m_factor = Clamp01(factor);
    Sample();
}

void Tween::Sample() { Apply(Ease(method, m_factor)); }

void Tween::Advance(float dt)
{
    if (dt < 0) dt = 0;
    if (m_delayPending) {
        m_delayPending = false;
        m_delayLeft = delay;
    }
    // Comes before the delay check, so the object shows its start value while the delay runs.
    if (m_sampleStart) {
        m_sampleStart = false;
        Sample();
    }
    if (m_delayLeft > 0) {
        // With 0.3 left and a dt of 0.5 this gives -0.2, so 0.2 seconds go on to move the factor.
        m_delayLeft -= dt;
        if (m_delayLeft > 0) return;
        dt = -m_delayLeft;  // the part of the frame after the delay still moves the tween
        m_delayLeft = 0;
    }
    // Without a duration, a step of 2 passes either end from any factor, so a Once tween finishes
    // in this call.
    float step = duration > 0 ? dt / duration : 2.0f;
    float f = m_factor + (m_forward ? step : -step);
    switch (style) {
        case Style::Once:
            if (m_forward ? f >= 1.0f : f <= 0.0f) {
                m_factor = m_forward ? 1.0f : 0.0f;
                Sample();
                Finish();
                return;
            }
            break;
        case Style::Loop:
            // The overshoot is kept: 1.25 wraps to 0.25, and running backwards -0.25 wraps to
            // 0.75.
            if (duration <= 0)
                f = m_forward ? 1.0f : 0.0f;
            else
                f -= std::floor(f);
            break;
        case Style::PingPong: {
            // Whole round trips change nothing; what is left reflects at most twice.
            float s = std::fmod(step, 2.0f);
            f = m_factor + (m_forward ? s : -s);
            // From 0.75 going forward with s at 0.5, f is 1.25 and folds back to 0.75, now running
            // backwards.
            while (f > 1.0f || f < 0.0f) {
                if (f > 1.0f) {
                    f = 2.0f - f;
                    m_forward = false;
                } else {
                    f = -f;
                    m_forward = true;
                }
            }
            break;
        }
    }
    m_factor = Clamp01(f);
    Sample();
}

void Tween::Finish()
{
    // Disabled first, so a handler that plays this tween again really restarts it.
    SetEnabled(false);
    // A copy, as a handler may add or clear callbacks while they are being run.
    auto callbacks = m_callbacks;
    ClickDispatcher::Notify(gameObject(), "OnFinished", onFinished);
    for (auto& cb : callbacks)
        if (cb) cb();
}

}  // namespace zb
