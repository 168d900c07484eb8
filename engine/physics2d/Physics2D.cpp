/*
 * Static physics queries and settings for game code, in engine vectors, degrees and int layer
 * masks. Each call converts its arguments, asks the PhysicsSystem's world, and maps the resulting
 * shape ids back to Collider2D pointers. Casts give hits with point, normal and distance, and a
 * negative distance means no limit; overlaps give only colliders.
 */
#include "engine/physics2d/Physics2D.hpp"

#include <cmath>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/PhysicsSystem.hpp"

namespace zb {

namespace {
physics::World& W() { return PhysicsSystem::Get().world(); }

// The cast keeps the bit pattern, so a mask of -1 has all 32 bits set and selects every layer. Bit
// n stands for layer n.
physics::QueryFilter FilterOf(int layerMask)
{
    physics::QueryFilter f;
    f.layerMask = static_cast<std::uint32_t>(layerMask);
    return f;
}

// NOLINTNEXTLINE(bugprone-narrowing-conversions): clang-tidy 14 takes the float infinity for a narrowing
float DistanceOf(float d) { return d < 0 ? physics::INFINITE_DISTANCE : d; }

// The collider is looked up from the shape id at the time of the call, so the pointer is only good
// while that collider lives.
RaycastHit2D ToHit(const physics::RayHit& h)
{
    RaycastHit2D r;
    r.collider = PhysicsSystem::Get().ColliderOfShape(h.shape);
    r.point = {h.point.x, h.point.y};
    r.normal = {h.normal.x, h.normal.y};
    r.distance = h.distance;
    return r;
}
}  // namespace

Vector2 Physics2D::gravity()
{
    physics::Vec2 g = W().GetGravity();
    return {g.x, g.y};
}
void Physics2D::SetGravity(Vector2 g) { W().SetGravity({g.x, g.y}); }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore)
{
    // Layers outside 0..31 are dropped here, and GetIgnoreLayerCollision answers false for them.
    // The world stores whether a pair collides, the opposite of ignore, hence the negation in
    // both.
    if (a < 0 || b < 0 || a > 31 || b > 31) return;
    W().SetLayerCollision(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), !ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b)
{
    if (a < 0 || b < 0 || a > 31 || b > 31) return false;
    return !W().GetLayerCollision(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask)
{
    // A zero direction points nowhere, so it counts as a miss and the world isn't asked.
    if (direction.SqrMagnitude() == 0) return {};
    auto hit =
        W().RayCastClosest({origin.x, origin.y}, {direction.x, direction.y}, DistanceOf(distance), FilterOf(layerMask));
    return hit ? ToHit(*hit) : RaycastHit2D{};
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask)
{
    if (direction.SqrMagnitude() == 0) return {};
    auto hit = W().CircleCastClosest({origin.x, origin.y}, radius, {direction.x, direction.y}, DistanceOf(distance),
                                     FilterOf(layerMask));
    return hit ? ToHit(*hit) : RaycastHit2D{};
}

// Bit n is set when the layer collides with layer n. If only layer 3 is ignored, the mask is
// 0xFFFFFFF7, or -9 as an int. A layer outside 0..31 ignores nothing, so it yields -1, all bits
// set.
int Physics2D::CollisionMask(int layer)
{
    std::uint32_t mask = 0;
    for (int other = 0; other < 32; ++other)
        if (!GetIgnoreLayerCollision(layer, other)) mask |= 1u << other;
    return static_cast<int>(mask);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask)
{
    std::vector<RaycastHit2D> out;
    if (direction.SqrMagnitude() == 0) return out;
    std::vector<physics::RayHit> hits;
    W().RayCastAll({origin.x, origin.y}, {direction.x, direction.y}, DistanceOf(distance), FilterOf(layerMask), hits);
    // Hits are kept in the order the world gave them, and those that test false are left out.
    for (const auto& h : hits)
        if (RaycastHit2D r = ToHit(h)) out.push_back(r);
    return out;
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angleDegrees, int layerMask)
{
    std::vector<physics::ShapeId> shapes;
    // The world takes half extents and radians: size (4, -2) becomes (2, 1), and 90 degrees about
    // 1.571.
    W().OverlapBox({center.x, center.y}, {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f}, angleDegrees * DEG2RAD,
                   FilterOf(layerMask), shapes);
    std::vector<Collider2D*> out;
    for (auto s : shapes)
        if (Collider2D* c = PhysicsSystem::Get().ColliderOfShape(s)) out.push_back(c);
    return out;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask)
{
    std::vector<physics::ShapeId> shapes;
    W().OverlapCircle({center.x, center.y}, radius, FilterOf(layerMask), shapes);
    std::vector<Collider2D*> out;
    // A shape id that no longer leads to a collider is skipped, so callers get no null pointers.
    for (auto s : shapes)
        if (Collider2D* c = PhysicsSystem::Get().ColliderOfShape(s)) out.push_back(c);
    return out;
}

}  // namespace zb
