#include "engine/core/Transform.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Trig.hpp"

namespace zb {

namespace {
// An angle in [0, 360); values a rounding error below 360 read as 0.
float NormalizeDegrees(float degrees)
{
    float a = std::fmod(degrees, 360.0f);
    // fmod keeps the sign: -400 gives -40, which becomes 320 here.
    if (a < 0) a += 360.0f;
    // In a float, -0.00001 + 360 rounds to 360, which is outside the range.
    if (a >= 360.0f - 1e-4f) a = 0;
    return a;
}
}  // namespace

void Transform::Follow()
{
    m_followed = true;
    // What is above a transform marked as above one is marked already.
    for (Transform* p = parent(); p && !p->m_aboveFollowed; p = p->parent()) p->m_followed = p->m_aboveFollowed = true;
}

void Transform::SetLocalEulerAngles(Vector3 degrees)
{
    // R = Ry * Rx * Rz, built in double so the angles read back without drift.
    const double x = double(degrees.x) * DEG2RAD, y = double(degrees.y) * DEG2RAD, z = double(degrees.z) * DEG2RAD;
    double sx, cx, sy, cy, sz, cz;
    Trig::SinCos(x, sx, cx);
    Trig::SinCos(y, sy, cy);
    Trig::SinCos(z, sz, cz);
    const double r00 = cy * cz + sy * sx * sz, r02 = sy * cx, r10 = cx * sz, r11 = cx * cz, r12 = -sx,
                 r20 = -sy * cz + cy * sx * sz, r22 = cy * cx;
    const double ax = Trig::Asin(std::clamp(-r12, -1.0, 1.0));
    double ay = 0, az = 0;
    if (std::abs(Trig::Cos(ax)) > 1e-6) {
        ay = Trig::Atan2(r02, r22);
        az = Trig::Atan2(r10, r11);
    } else {
        ay = Trig::Atan2(-r20, r00);  // looking straight up or down: the turn about z folds into y
    }
    m_localEulerX = NormalizeDegrees(static_cast<float>(ax * RAD2DEG));
    m_localEulerY = NormalizeDegrees(static_cast<float>(ay * RAD2DEG));
    m_localEulerZ = NormalizeDegrees(static_cast<float>(az * RAD2DEG));
    Reshaped();
}

Transform* Transform::parent() const
{
    GameObject* p = m_owner->parent();
    return p ? &p->transform() : nullptr;
}

// Calls TransformPoint on the parent, which calls position() there, and so on up to the root.
Vector3 Transform::position() const
{
    const Transform* p = parent();
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world)
{
    const Transform* p = parent();
    m_localPosition = p ? p->InverseTransformPoint(world) : world;
    Moved();
}

float Transform::eulerZ() const
{
    const Transform* p = parent();
    return p ? p->eulerZ() + m_localEulerZ : m_localEulerZ;
}

void Transform::SetEulerZ(float degrees)
{
    const Transform* p = parent();
    // Not wrapped, unlike SetLocalEulerAngles: 10 under a parent at 350 stores -340.
    m_localEulerZ = p ? degrees - p->eulerZ() : degrees;
    Reshaped();
}

Vector3 Transform::lossyScale() const
{
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    Vector3 s = lossyScale();
    // Scale comes before the turn: (1, 0) with scale (2, 3) and a turn of 90 gives (0, 2), where
    // the other order would give (0, 3).
    Vector2 scaled{local.x * s.x, local.y * s.y};
    Vector2 turned = RotateDegrees(scaled, eulerZ());
    Vector3 origin = position();
    return {origin.x + turned.x, origin.y + turned.y, origin.z + local.z * s.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 origin = position();
    // Undoes TransformPoint in reverse order: move, turn, then scale.
    Vector2 d = RotateDegrees({world.x - origin.x, world.y - origin.y}, -eulerZ());
    Vector3 s = lossyScale();
    // A zero scale flattens its axis and cannot be undone, so that coordinate reads as 0 rather
    // than infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(d.x, s.x), div(d.y, s.y), div(world.z - origin.z, s.z)};
}

}  // namespace zb
