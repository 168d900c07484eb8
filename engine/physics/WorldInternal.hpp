#pragma once

// Small helpers the world's sources share; not part of the World's interface.

#include "engine/physics/CollisionInline.hpp"
#include "engine/physics/World.hpp"

#include <cmath>

namespace zb::physics {

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

ZB_STEP_INLINE inline bool AabbOverlap(const Aabb& a, const Aabb& b)
{
    return a.lower.x <= b.upper.x && b.lower.x <= a.upper.x && a.lower.y <= b.upper.y && b.lower.y <= a.upper.y;
}

ZB_STEP_INLINE inline Aabb CircleAabb(Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

// Called for every ball every step, so inline in each of the world's sources.

ZB_STEP_INLINE inline ShapeId World::ShapeIdOf(std::uint32_t shapeIndex) const
{
    return {shapeIndex + 1, m_shapes[shapeIndex].generation};
}

ZB_STEP_INLINE inline World::ShapeRef World::RefOf(std::uint32_t shapeIndex) const
{
    return {shapeIndex, m_shapes[shapeIndex].serial};
}

ZB_STEP_INLINE inline bool World::RefValid(const ShapeRef& ref) const
{
    // The serial changes on every create, destroy, enable and disable, so equality means the
    // shape is the same, alive and enabled since the reference was taken.
    return ref.index < m_shapes.size() && m_shapes[ref.index].alive && m_shapes[ref.index].serial == ref.serial;
}

ZB_STEP_INLINE inline float World::SeparationOf(Vec2 center, float radius, const ShapeSlot& other) const
{
    if (other.isBox) {
        Vec2 normal;
        return detail::BoxSignedDistance(center, other.world, normal) - radius;
    }
    return Length(center - other.world.center) - other.radius - radius;
}

ZB_STEP_INLINE inline void World::UpdateShapeGeometry(std::uint32_t index)
{
    ShapeSlot& shape = m_shapes[index];
    const BodySlot& body = m_bodies[shape.body];
    if (shape.isBox) {
        shape.world.center = body.position + body.rot.Apply(shape.box.center);
        shape.world.rot = body.rot * shape.localRot;
        shape.world.half = shape.box.halfExtents;
        shape.radius = 0.0f;
        shape.aabb = BoxAabb(shape.world);
    } else {
        // The box from the centre just worked out, not read back: read back as one 8-byte value
        // from its two 4-byte stores it would wait for them (clang, WebAssembly above all).
        const Vec2 center = body.position + body.rot.Apply(shape.circle.center);
        shape.world.center = center;
        shape.world.rot = body.rot;
        shape.world.half = {};
        shape.radius = shape.circle.radius;
        shape.aabb = CircleAabb(center, shape.circle.radius);
    }
}

}  // namespace zb::physics
