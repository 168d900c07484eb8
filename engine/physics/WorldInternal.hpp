#pragma once

// Small helpers the world's sources share; not part of the World's interface.

#include "engine/physics/Collision.hpp"

#include <cmath>

namespace zb::physics {

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline bool AabbOverlap(const Aabb& a, const Aabb& b)
{
    return a.lower.x <= b.upper.x && b.lower.x <= a.upper.x && a.lower.y <= b.upper.y && b.lower.y <= a.upper.y;
}

inline Aabb CircleAabb(Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

}  // namespace zb::physics
