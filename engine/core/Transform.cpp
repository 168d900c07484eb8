#include "engine/core/Transform.hpp"

#include "engine/core/GameObject.hpp"

namespace zb {

Transform* Transform::parent() const
{
    GameObject* p = m_owner->parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const
{
    const Transform* p = parent();
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world)
{
    const Transform* p = parent();
    m_localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::eulerZ() const
{
    const Transform* p = parent();
    return p ? p->eulerZ() + m_localEulerZ : m_localEulerZ;
}

void Transform::SetEulerZ(float degrees)
{
    const Transform* p = parent();
    m_localEulerZ = p ? degrees - p->eulerZ() : degrees;
}

Vector3 Transform::lossyScale() const
{
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    Vector3 s = lossyScale();
    Vector2 scaled{local.x * s.x, local.y * s.y};
    Vector2 turned = RotateDegrees(scaled, eulerZ());
    Vector3 origin = position();
    return {origin.x + turned.x, origin.y + turned.y, origin.z + local.z * s.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 origin = position();
    Vector2 d = RotateDegrees({world.x - origin.x, world.y - origin.y}, -eulerZ());
    Vector3 s = lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(d.x, s.x), div(d.y, s.y), div(world.z - origin.z, s.z)};
}

}  // namespace zb
