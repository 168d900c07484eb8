/*
 * Answers ray casts, circle casts and overlap tests by a broad pass over bounds followed by an
 * exact shape test. ForEachQueryCandidate collects shapes from the grid and from the dynamic
 * bodies, then hands them in index order to a callback that does the exact test. The casts first
 * turn direction and distance into one displacement, so hit times are fractions of it. Though
 * const, the queries write shared stamps and scratch storage, so one must finish before the next
 * begins.
 */
#include "engine/physics/World.hpp"
#include "engine/physics/WorldInternal.hpp"

#include <algorithm>

// Queries: ray casts and overlap tests against every enabled shape.

namespace zb::physics {

// ---- Queries ------------------------------------------------------------------------------------

template <typename Visit>
void World::ForEachQueryCandidate(const Aabb& box, const QueryFilter& filter, Visit&& visit) const
{
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    const auto accepts = [&](const ShapeSlot& s) {
        // Layer n is accepted when bit n of the mask is set: mask 0b1010 takes layers 1 and 3.
        // Only bounds are compared here, so visit must still test the real shape.
        return ((filter.layerMask >> s.layer) & 1u) != 0 && (filter.includeSensors || !s.sensor) &&
               AabbOverlap(box, s.aabb);
    };
    // A new stamp marks every shape as unseen without clearing the array; the grid may report a
    // shape more than once.
    ++m_stamp;
    m_queryScratch.clear();
    m_grid.Query(box, [&](std::uint32_t k) {
        if (m_stamps[k] != m_stamp) {
            m_stamps[k] = m_stamp;
            if (accepts(m_shapes[k])) {
                m_queryScratch.push_back(k);
            }
        }
    });
    // This walk does not consult the stamps, so a shape that was also in the grid would be visited
    // twice.
    for (const std::uint32_t b : m_dynamicBodies) {
        for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            if (accepts(m_shapes[s])) {
                m_queryScratch.push_back(s);
            }
        }
    }
    // Index order makes the results independent of cell and body order, and callers rely on it for
    // ties.
    std::sort(m_queryScratch.begin(), m_queryScratch.end());
    for (const std::uint32_t k : m_queryScratch) {
        // The visitor must not start another query, which would clear the list being walked.
        visit(k, m_shapes[k]);
    }
}

float World::RayReach(Vec2 origin) const
{
    // An unlimited ray only needs to reach past the farthest shape; a finite length keeps the
    // fractions precise.
    float reach = 1.0f;
    const Aabb grid = m_grid.Bounds();
    const Vec2 corners[4] = {grid.lower, grid.upper, {grid.lower.x, grid.upper.y}, {grid.upper.x, grid.lower.y}};
    for (const Vec2& corner : corners) {
        reach = std::max(reach, Length(corner - origin));
    }
    for (const std::uint32_t b : m_dynamicBodies) {
        for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            const Aabb& a = m_shapes[s].aabb;
            // Distance to one corner plus the diagonal bounds the distance to any point of the
            // box. From (0,0), a box from (3,4) to (6,8) gives 5 + 5 = 10.
            reach = std::max(reach, Length(a.lower - origin) + Length(a.upper - a.lower));
        }
    }
    return reach + 1.0f;
}

void World::RayCastAll(Vec2 origin, Vec2 direction, float maxDistance, const QueryFilter& filter,
                       std::vector<RayHit>& out) const
{
    out.clear();
    const float dirLen = Length(direction);
    // The negated comparisons also reject NaN, while an infinite maxDistance passes and means
    // unlimited.
    if (!Finite(origin) || !Finite(direction) || !(dirLen > 0.0f) || !(maxDistance > 0.0f)) {
        return;
    }
    // RayReach walks the dynamic list before ForEachQueryCandidate would refresh it.
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    const bool limited = Finite(maxDistance);
    const float length = limited ? maxDistance : RayReach(origin);
    // Direction need not be unit length: (0,2) with distance 10 is scaled by 5 to (0,10), and a
    // hit at t 0.25 lies 2.5 away.
    const Vec2 d = direction * (length / dirLen);
    const Vec2 end = origin + d;
    const Aabb box{{std::min(origin.x, end.x), std::min(origin.y, end.y)},
                   {std::max(origin.x, end.x), std::max(origin.y, end.y)}};
    ForEachQueryCandidate(box, filter, [&](std::uint32_t k, const ShapeSlot& s) {
        SweepHit hit;
        const bool met =
            s.isBox ? RayBox(origin, d, s.world, hit) : RayCircle(origin, d, s.world.center, s.radius, hit);
        if (met) {
            // An unlimited ray reports fraction 0, since its length was only chosen by RayReach;
            // the distance is still real.
            out.push_back({ShapeIdOf(k), origin + d * hit.t, hit.normal, limited ? hit.t : 0.0f, hit.t * length});
        }
    });
    // Stable, so hits at equal distance stay in index order.
    std::stable_sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
}

std::optional<RayHit> World::RayCastClosest(Vec2 origin, Vec2 direction, float maxDistance,
                                            const QueryFilter& filter) const
{
    std::vector<RayHit> hits;
    RayCastAll(origin, direction, maxDistance, filter, hits);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::optional<RayHit> World::CircleCastClosest(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                               const QueryFilter& filter) const
{
    const float dirLen = Length(direction);
    if (!Finite(origin) || !Finite(direction) || !Finite(radius) || !(radius > 0.0f) || !(dirLen > 0.0f) ||
        !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    const float length = Finite(maxDistance) ? maxDistance : RayReach(origin);
    const Vec2 d = direction * (length / dirLen);
    const Vec2 end = origin + d;
    // Grown by the radius, because the circle can touch shapes its centre line misses.
    const Aabb box{{std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius},
                   {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius}};
    QueryFilter solids = filter;
    // Sensors never stop a circle cast, whatever the caller's filter says.
    solids.includeSensors = false;
    std::optional<RayHit> best;
    ForEachQueryCandidate(box, solids, [&](std::uint32_t k, const ShapeSlot& s) {
        SweepHit hit;
        const bool met = s.isBox ? SweepCircleBox(origin, radius, d, s.world, hit)
                                 : SweepCircleCircle(origin, radius, d, s.world.center, s.radius, hit);
        // Candidates come by shape index, so a tie keeps the lower index, as the step does.
        if (met && (!best || hit.t * length < best->distance)) {
            // The reported point is the circle's centre at impact, not the point of contact.
            best = RayHit{ShapeIdOf(k), origin + d * hit.t, hit.normal, Finite(maxDistance) ? hit.t : 0.0f,
                          hit.t * length};
        }
    });
    return best;
}

void World::OverlapBox(Vec2 center, Vec2 halfExtents, float angleRadians, const QueryFilter& filter,
                       std::vector<ShapeId>& out) const
{
    // Cleared before the checks, so rejected input yields an empty list rather than old results.
    out.clear();
    if (!Finite(center) || !Finite(halfExtents) || !Finite(angleRadians) || !(halfExtents.x > 0.0f) ||
        !(halfExtents.y > 0.0f)) {
        return;
    }
    const WorldBox query{center, Rot::FromAngle(angleRadians), halfExtents};
    // The bounds of a turned box are larger than the box, so the exact test drops shapes near its
    // corners.
    ForEachQueryCandidate(BoxAabb(query), filter, [&](std::uint32_t k, const ShapeSlot& s) {
        const bool met = s.isBox ? OverlapBoxBox(query, s.world) : OverlapCircleBox(s.world.center, s.radius, query);
        if (met) {
            out.push_back(ShapeIdOf(k));
        }
    });
}

void World::OverlapCircle(Vec2 center, float radius, const QueryFilter& filter, std::vector<ShapeId>& out) const
{
    out.clear();
    if (!Finite(center) || !Finite(radius) || !(radius > 0.0f)) {
        return;
    }
    ForEachQueryCandidate(CircleAabb(center, radius), filter, [&](std::uint32_t k, const ShapeSlot& s) {
        // The step uses this same test to decide whether a circle's overlap lasts.
        if (CircleOverlapsShape(center, radius, s)) {
            out.push_back(ShapeIdOf(k));
        }
    });
}

}  // namespace zb::physics
