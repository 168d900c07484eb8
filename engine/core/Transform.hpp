#pragma once
// Position, rotation about z and scale of a game object relative to its parent.
// World values compose through the parents: world = parent.TransformPoint(local).
#include <cstdint>

#include "engine/core/Math.hpp"

namespace zb {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}

    GameObject& gameObject() const { return *m_owner; }
    Transform* parent() const;

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p)
    {
        m_localPosition = p;
        Moved();
    }
    float localEulerZ() const { return m_localEulerZ; }  // degrees, anticlockwise
    void SetLocalEulerZ(float degrees)
    {
        m_localEulerZ = degrees;
        Reshaped();
    }
    // The rotation made from three angles in degrees, applied about z first, then x, then y.
    // Reading back gives the angles of that rotation in the engine's own form: x within
    // [0, 90] or [270, 360), y and z within [0, 360); so a rotation set as (0, 0, -30) reads
    // back as (0, 0, 330). Only the angle about z is drawn (the screen is flat); x and y are kept.
    Vector3 localEulerAngles() const { return {m_localEulerX, m_localEulerY, m_localEulerZ}; }
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s)
    {
        m_localScale = s;
        Reshaped();
    }

    Vector3 position() const;  // world
    void SetPosition(Vector3 world);
    float eulerZ() const;  // world rotation, degrees
    void SetEulerZ(float degrees);
    Vector3 lossyScale() const;  // world scale, ignoring skew from rotated parents

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Copies the local values only (the hierarchy is the game object's business).
    void CopyLocalFrom(const Transform& o)
    {
        m_localPosition = o.m_localPosition;
        m_localEulerX = o.m_localEulerX;
        m_localEulerY = o.m_localEulerY;
        m_localEulerZ = o.m_localEulerZ;
        m_localScale = o.m_localScale;
        Reshaped();
    }

    // Change stamps, so that a cache can tell whether a transform changed since it last looked.
    // Every change takes the next tick of one global clock that only goes forward: movedAt() is
    // the tick of the last change of any kind (a move included), reshapedAt() that of the last
    // change other than a move (turn, scale, parent, layer, what moves its body). To use them,
    // note changeClock() when you look; later, the transform is unchanged as long as both stamps
    // are no later than the tick you noted. A child has stamps of its own.
    std::uint64_t movedAt() const { return m_movedAt; }
    std::uint64_t reshapedAt() const { return m_reshapedAt; }
    static std::uint64_t changeClock() { return s_changeClock; }
    void Moved()
    {
        m_movedAt = ++s_changeClock;
        if (m_followed) s_followedChangedAt = m_movedAt;
    }
    void Reshaped()
    {
        m_movedAt = m_reshapedAt = ++s_changeClock;
        if (m_followed) s_followedChangedAt = m_movedAt;
    }

    // Transforms something follows (the physics: a transform that carries a body or a shape, and
    // every one above it), so that it can tell at once that none of them changed: the tick of
    // the last change of any followed transform. Marks are set once and kept for good, and each
    // mark of one transform marks all above it; a mark left on a transform that no longer needs
    // it costs only a look.
    static std::uint64_t followedChangedAt() { return s_followedChangedAt; }
    bool followed() const { return m_followed; }
    bool aboveFollowed() const { return m_aboveFollowed; }  // one below it is followed
    // Marks this transform and all above it (again after a move to another parent).
    void Follow();

private:
    // What the physics reads and writes at every step (the local position, turn and scale, the
    // stamps) comes last, after the 16 bytes it seldom needs, so that in a GameObject it shares
    // one cache line with the object's parent.
    GameObject* m_owner;
    float m_localEulerX = 0;
    float m_localEulerY = 0;
    Vector3 m_localPosition;
    float m_localEulerZ = 0;
    Vector3 m_localScale = Vector3::One();
    bool m_followed = false;
    bool m_aboveFollowed = false;
    std::uint64_t m_movedAt = 0;
    std::uint64_t m_reshapedAt = 0;
    static inline std::uint64_t s_changeClock = 0;
    static inline std::uint64_t s_followedChangedAt = 0;
};

}  // namespace zb
