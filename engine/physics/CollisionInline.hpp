#pragma once

// The sweeps and distances the step runs for every ball, defined here so that the world's step
// can have them inlined; Collision.hpp declares the same functions for everyone else (they call
// these). Only the world's own sources include this header: they are built without
// floating-point contraction, which the results depend on.

#include "engine/physics/Collision.hpp"
#include "engine/physics/FloatLanes.hpp"

#include <algorithm>
#include <cmath>

namespace zb::physics::detail {

ZB_STEP_INLINE inline float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

ZB_STEP_INLINE inline Vec2 Normalize(Vec2 v)
{
    const float len = Length(v);
    return len > 0.0f ? v * (1.0f / len) : Vec2{0.0f, 1.0f};
}

// First t in 0..1 at which a point moving from m by d reaches distance r from the origin, for a
// point that starts at or outside that distance.
ZB_STEP_INLINE inline bool RayOriginCircle(Vec2 m, Vec2 d, float r, float& t)
{
    const float b = Dot(m, d);
    const float c = Dot(m, m) - r * r;
    if (c > 0.0f && b >= 0.0f) {
        return false;
    }
    const float a = Dot(d, d);
    if (a <= 0.0f) {
        return false;
    }
    const float disc = b * b - a * c;
    if (disc < 0.0f) {
        return false;
    }
    const float root = (-b - std::sqrt(disc)) / a;
    if (root > 1.0f) {
        return false;
    }
    t = std::max(root, 0.0f);
    return true;
}

// The circle (local centre lp, radius r, local move ld) against the box of half extents h, for a
// circle that starts outside the rounded box. This is a ray against the box grown by r: a slab
// test against the grown rectangle, then the corner circle when the entry point lies beyond both
// faces (the corner square's inner edges lie inside the corner circle, so no other corner or face
// can be met first).
ZB_STEP_INLINE inline bool SweepOutside(Vec2 lp, Vec2 ld, Vec2 h, float r, float& t, Vec2& localNormal)
{
    const float ext[2] = {h.x + r, h.y + r};
    const float pos[2] = {lp.x, lp.y};
    const float dir[2] = {ld.x, ld.y};
    float tMin = 0.0f;
    float tMax = 1.0f;
    int axis = -1;
    for (int i = 0; i < 2; ++i) {
        if (dir[i] == 0.0f) {
            if (std::fabs(pos[i]) > ext[i]) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / dir[i];
        const float tNeg = (-ext[i] - pos[i]) * inv;
        const float tPos = (ext[i] - pos[i]) * inv;
        // Picks rather than branches: which way the circle moves, and which slab it enters last,
        // are as good as random from one candidate to the next. The nearer slab face first.
        const float t1 = PickMin(tNeg, tPos);
        const float t2 = PickMax(tPos, tNeg);
        axis = t1 > tMin ? i : axis;
        tMin = PickMax(tMin, t1);
        tMax = PickMin(tMax, t2);
        if (tMin > tMax) {
            return false;
        }
    }
    const Vec2 q = lp + ld * tMin;
    if (axis == 0 && std::fabs(q.y) <= h.y) {
        t = tMin;
        localNormal = {Sign(q.x), 0.0f};
        return true;
    }
    if (axis == 1 && std::fabs(q.x) <= h.x) {
        t = tMin;
        localNormal = {0.0f, Sign(q.y)};
        return true;
    }
    const Vec2 corner{Sign(q.x) * h.x, Sign(q.y) * h.y};
    const Vec2 m = lp - corner;
    float tc = 0.0f;
    if (!RayOriginCircle(m, ld, r, tc)) {
        return false;
    }
    t = tc;
    localNormal = Normalize(m + ld * tc);
    return true;
}

// Local closest-point data of a point against a box of half extents h.
ZB_STEP_INLINE inline float LocalSignedDistance(Vec2 lp, Vec2 h, Vec2& localNormal)
{
    // std::clamp's result, as -h <= h.
    const Vec2 clamped{PickMin(PickMax(lp.x, -h.x), h.x), PickMin(PickMax(lp.y, -h.y), h.y)};
    const Vec2 diff = lp - clamped;
    const float d2 = LengthSquared(diff);
    if (d2 > 0.0f) {
        const float d = std::sqrt(d2);
        localNormal = diff * (1.0f / d);
        return d;
    }
    // Inside: the nearest face is the one of least penetration.
    const float px = h.x - std::fabs(lp.x);
    const float py = h.y - std::fabs(lp.y);
    if (px < py) {
        localNormal = {Sign(lp.x), 0.0f};
        return -px;
    }
    localNormal = {0.0f, Sign(lp.y)};
    return -py;
}

ZB_STEP_INLINE inline float BoxSignedDistance(Vec2 p, const WorldBox& box, Vec2& normal)
{
    Vec2 localNormal;
    const float d = LocalSignedDistance(box.rot.ApplyInverse(p - box.center), box.half, localNormal);
    normal = box.rot.Apply(localNormal);
    return d;
}

ZB_STEP_INLINE inline bool SweepCircleBox(Vec2 p, float r, Vec2 d, const WorldBox& box, SweepHit& hit)
{
    const Vec2 lp = box.rot.ApplyInverse(p - box.center);
    const Vec2 ld = box.rot.ApplyInverse(d);
    Vec2 localNormal;
    // Most candidates are well clear of the circle: the squared gap tells so without a root.
    const Vec2 gap{PickMax(std::fabs(lp.x) - box.half.x, 0.0f), PickMax(std::fabs(lp.y) - box.half.y, 0.0f)};
    const float touch = r + CONTACT_SKIN;
    if (LengthSquared(gap) <= touch * touch && LocalSignedDistance(lp, box.half, localNormal) <= touch) {
        if (Dot(ld, localNormal) < 0.0f) {
            hit.t = 0.0f;
            hit.normal = box.rot.Apply(localNormal);
            return true;
        }
        return false;
    }
    float t = 1.0f;
    if (!SweepOutside(lp, ld, box.half, r, t, localNormal)) {
        return false;
    }
    hit.t = t;
    hit.normal = box.rot.Apply(localNormal);
    return true;
}

ZB_STEP_INLINE inline bool SweepCircleCircle(Vec2 p, float r, Vec2 d, Vec2 center, float radius, SweepHit& hit)
{
    const Vec2 m = p - center;
    const float reach = r + radius;
    const float len = Length(m);
    if (len <= reach + CONTACT_SKIN) {
        const Vec2 n = Normalize(m);
        if (Dot(d, n) < 0.0f) {
            hit.t = 0.0f;
            hit.normal = n;
            return true;
        }
        return false;
    }
    float t = 1.0f;
    if (!RayOriginCircle(m, d, reach, t)) {
        return false;
    }
    hit.t = t;
    hit.normal = Normalize(m + d * t);
    return true;
}

ZB_STEP_INLINE inline bool SegmentTouchesBox(Vec2 p, float r, Vec2 d, const WorldBox& box)
{
    const Vec2 lp = box.rot.ApplyInverse(p - box.center);
    Vec2 localNormal;
    if (LocalSignedDistance(lp, box.half, localNormal) < r) {
        return true;
    }
    float t = 1.0f;
    return SweepOutside(lp, box.rot.ApplyInverse(d), box.half, r, t, localNormal);
}

ZB_STEP_INLINE inline bool SegmentTouchesCircle(Vec2 p, float r, Vec2 d, Vec2 center, float radius)
{
    const Vec2 m = p - center;
    const float reach = r + radius;
    if (LengthSquared(m) < reach * reach) {
        return true;
    }
    float t = 1.0f;
    return RayOriginCircle(m, d, reach, t);
}

}  // namespace zb::physics::detail
