/*
 * Holds the callable versions of the sweeps and segment tests, which hand straight over to their
 * inline twins in detail, and the static overlaps, ray casts and bounding box, which are worked
 * out here. Box rays are turned into the box's own frame and the normal turned back. Both ray
 * casts write hit only when they return true.
 */
#include "engine/physics/Collision.hpp"
#include "engine/physics/CollisionInline.hpp"

#include <algorithm>
#include <cmath>

namespace zb::physics {

using detail::Normalize;
using detail::RayOriginCircle;
using detail::SweepOutside;

// The detail:: matters: unqualified, the name would find this function and recurse without end.
float BoxSignedDistance(Vec2 p, const WorldBox& box, Vec2& normal) { return detail::BoxSignedDistance(p, box, normal); }

bool SweepCircleBox(Vec2 p, float r, Vec2 d, const WorldBox& box, SweepHit& hit)
{
    return detail::SweepCircleBox(p, r, d, box, hit);
}

bool SweepCircleCircle(Vec2 p, float r, Vec2 d, Vec2 center, float radius, SweepHit& hit)
{
    return detail::SweepCircleCircle(p, r, d, center, radius, hit);
}

bool SegmentTouchesBox(Vec2 p, float r, Vec2 d, const WorldBox& box) { return detail::SegmentTouchesBox(p, r, d, box); }

bool SegmentTouchesCircle(Vec2 p, float r, Vec2 d, Vec2 center, float radius)
{
    return detail::SegmentTouchesCircle(p, r, d, center, radius);
}

bool OverlapBoxBox(const WorldBox& a, const WorldBox& b)
{
    const Vec2 axes[4] = {a.rot.Apply({1.0f, 0.0f}), a.rot.Apply({0.0f, 1.0f}), b.rot.Apply({1.0f, 0.0f}),
                          b.rot.Apply({0.0f, 1.0f})};
    const Vec2 between = b.center - a.center;
    // Two rectangles are apart exactly when one of their four face directions separates them, so
    // one gap settles it.
    for (const Vec2& u : axes) {
        const float ra = a.half.x * std::fabs(Dot(axes[0], u)) + a.half.y * std::fabs(Dot(axes[1], u));
        const float rb = b.half.x * std::fabs(Dot(axes[2], u)) + b.half.y * std::fabs(Dot(axes[3], u));
        // Equality counts as apart: half extents of 49 each with centres 98 apart give 98 >= 98.
        if (std::fabs(Dot(between, u)) >= ra + rb) {
            return false;
        }
    }
    return true;
}

bool OverlapCircleBox(Vec2 center, float radius, const WorldBox& box)
{
    Vec2 normal;
    // The distance is negative inside, so a centre within the box overlaps even at radius 0.
    return BoxSignedDistance(center, box, normal) < radius;
}

bool OverlapCircleCircle(Vec2 ca, float ra, Vec2 cb, float rb)
{
    const float reach = ra + rb;
    return LengthSquared(ca - cb) < reach * reach;
}

bool RayBox(Vec2 origin, Vec2 d, const WorldBox& box, SweepHit& hit)
{
    const Vec2 lp = box.rot.ApplyInverse(origin - box.center);
    // SweepOutside needs a start outside; an origin on the surface counts as contained too.
    if (std::fabs(lp.x) <= box.half.x && std::fabs(lp.y) <= box.half.y) {
        return false;
    }
    Vec2 localNormal;
    float t = 1.0f;
    // A ray is a circle of radius 0; rotation leaves the fraction t unchanged.
    if (!SweepOutside(lp, box.rot.ApplyInverse(d), box.half, 0.0f, t, localNormal)) {
        return false;
    }
    hit.t = t;
    hit.normal = box.rot.Apply(localNormal);
    return true;
}

bool RayCircle(Vec2 origin, Vec2 d, Vec2 center, float radius, SweepHit& hit)
{
    const Vec2 m = origin - center;
    if (LengthSquared(m) <= radius * radius) {
        return false;
    }
    float t = 1.0f;
    if (!RayOriginCircle(m, d, radius, t)) {
        return false;
    }
    hit.t = t;
    hit.normal = Normalize(m + d * t);
    return true;
}

Aabb BoxAabb(const WorldBox& box)
{
    // With c = 0.6, s = 0.8 and half extents 10 by 5, ex = 6 + 4 = 10 and ey = 8 + 3 = 11.
    const float ex = std::fabs(box.rot.c) * box.half.x + std::fabs(box.rot.s) * box.half.y;
    const float ey = std::fabs(box.rot.s) * box.half.x + std::fabs(box.rot.c) * box.half.y;
    return {{box.center.x - ex, box.center.y - ey}, {box.center.x + ex, box.center.y + ey}};
}

}  // namespace zb::physics
