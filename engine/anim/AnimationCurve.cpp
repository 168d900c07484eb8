#include "engine/anim/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>

namespace zb {

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys)
{
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // With t0 == t1 the second key replaces the first, so the curve reads v1 everywhere.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key)
{
    auto it =
        std::lower_bound(m_keys.begin(), m_keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_keys.end() && it->time == key.time) {
        *it = key;
    } else {
        it = m_keys.insert(it, key);
    }
    return static_cast<int>(it - m_keys.begin());
}

void AnimationCurve::RemoveKey(int index)
{
    if (index >= 0 && index < length()) m_keys.erase(m_keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_keys.empty()) return 0;
    if (m_keys.size() == 1 || std::isnan(time)) return m_keys.front().value;
    const float first = m_keys.front().time, last = m_keys.back().time;
    const float span = last - first;
    if (time < first || time > last) {
        const WrapMode mode = time < first ? preWrapMode : postWrapMode;
        // The fold below cannot take a zero span or an infinite time, as fmod would give NaN, so
        // both clamp whatever the mode.
        if (mode == WrapMode::Clamp || span <= 0 || std::isinf(time))
            return time < first ? m_keys.front().value : m_keys.back().value;
        // Keys from 1 to 3 read at 4 under PingPong: offset 3 of a period of 4 is past the span of
        // 2, so it mirrors to 1 and reads time 2.
        float offset = std::fmod(time - first, mode == WrapMode::Loop ? span : 2 * span);
        if (offset < 0) offset += mode == WrapMode::Loop ? span : 2 * span;
        if (mode == WrapMode::PingPong && offset > span) offset = 2 * span - offset;
        time = first + offset;
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const
{
    auto next =
        std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (next == m_keys.end()) return m_keys.back().value;
    if (next == m_keys.begin()) return m_keys.front().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Caught before the blend, where an infinite tangent times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace zb
