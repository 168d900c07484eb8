#pragma once

// Exact geometric tests used by the world's step and queries: swept circles against boxes and
// circles, static overlaps, closest points. Pure functions, no world state, so the game's impact
// rules can be table-tested on their own.

#include "engine/physics/Vec2.hpp"

// GCC's flatten inlines the whole call tree of the ball step; clang's (14, and emscripten's) only
// the calls written in the flattened function itself, leaving the sweeps, the grid's answer and
// the contact bookkeeping as calls (a third more time per ball-step). The functions of the step
// are marked for clang to inline as well; GCC keeps its own choices.
#if defined(__clang__)
#define ZB_STEP_INLINE [[gnu::always_inline]]
#else
#define ZB_STEP_INLINE
#endif

namespace zb::physics {

// A moving circle within this distance of a surface counts as touching it: it is not swept again
// into that surface, only reflected if it still moves into it.
inline constexpr float CONTACT_SKIN = 1.0e-3f;
// After an impact the circle is set this far off the surface, so float rounding never leaves it
// inside.
inline constexpr float PLACE_OFFSET = 0.5e-3f;

struct Aabb {
    Vec2 lower{};
    Vec2 upper{};
};

// A box in world space: centre, rotation and half extents.
struct WorldBox {
    Vec2 center{};
    Rot rot{};
    Vec2 half{};
};

struct SweepHit {
    float t = 1.0f;  // fraction of the displacement at first contact, 0..1
    Vec2 normal{};   // unit surface normal at the contact, pointing towards the circle
};

// The circle at p with radius r moves by d. Returns true when it comes into contact with the box
// while moving into it, with the first time of contact. A circle that starts touching or
// overlapping the box (within CONTACT_SKIN) hits at t = 0 if it moves into the surface and misses
// if it moves away or along it.
bool SweepCircleBox(Vec2 p, float r, Vec2 d, const WorldBox& box, SweepHit& hit);
bool SweepCircleCircle(Vec2 p, float r, Vec2 d, Vec2 center, float radius, SweepHit& hit);

// True when the circle overlaps the shape at some moment of its move by d (including the start).
bool SegmentTouchesBox(Vec2 p, float r, Vec2 d, const WorldBox& box);
bool SegmentTouchesCircle(Vec2 p, float r, Vec2 d, Vec2 center, float radius);

// Signed distance from the point to the box surface (negative inside) and the unit normal of the
// nearest surface, pointing from the box towards the point.
float BoxSignedDistance(Vec2 p, const WorldBox& box, Vec2& normal);

// Strict overlaps: shapes that only touch along an edge do not overlap (98-unit blocks placed
// 100 units apart never do).
bool OverlapBoxBox(const WorldBox& a, const WorldBox& b);
bool OverlapCircleBox(Vec2 center, float radius, const WorldBox& box);
bool OverlapCircleCircle(Vec2 ca, float ra, Vec2 cb, float rb);

// A ray from origin along d (the whole segment, t in 0..1). Shapes that contain the origin are not
// hit, as in Box2D.
bool RayBox(Vec2 origin, Vec2 d, const WorldBox& box, SweepHit& hit);
bool RayCircle(Vec2 origin, Vec2 d, Vec2 center, float radius, SweepHit& hit);

Aabb BoxAabb(const WorldBox& box);

}  // namespace zb::physics
