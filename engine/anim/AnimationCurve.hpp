#pragma once
// A keyframed curve of one float over time: between two keys a cubic Hermite segment shaped by
// the first key's out-tangent and the second key's in-tangent (slopes in value per second); an
// infinite tangent on either side holds the first key's value up to the second key (a step).
// Before the first key and after the last the wrap modes apply:
//   Clamp:    the first or last key's value.
//   Loop:     the keys repeat, the time taken modulo the keyed span.
//   PingPong: the keys play forwards, then backwards, and so on.
// A curve without keys reads 0 everywhere; a curve of one key reads that key's value.
#include <vector>

namespace zb {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    enum class WrapMode { Clamp, Loop, PingPong };

    AnimationCurve() = default;
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // A straight line from (t0, v0) to (t1, v1), clamped outside.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: eases in and out between (t0, v0) and (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Inserts a key in time order; a key at the time of an existing key replaces it. Returns its index.
    int AddKey(Keyframe key);
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    float Evaluate(float time) const;

private:
    float EvaluateInside(float time) const;
    std::vector<Keyframe> m_keys;  // in time order
};

}  // namespace zb
