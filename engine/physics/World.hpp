#pragma once

// The 2D physics world of the game: fast circles (balls) bouncing among boxes (blocks, field
// lines), with overlap-only shapes (items, bomb beams, the bottom line).
//
// How it moves things:
// - Dynamic bodies move by their velocity. Their circle shapes move with exact continuous
//   collision: each step a circle travels along its path to the first time of impact with a solid
//   static or kinematic shape (box faces, rounded box corners, rotated boxes, circles), is
//   reflected by the pair's restitution and friction, and goes on with the time left; several
//   impacts per step are normal for a fast ball. A circle never passes through a solid shape and
//   never ends a step inside one (a circle found inside one at the start of a step, because a
//   shape was teleported onto it, is pushed out first). At restitution 1 and friction 0 its speed
//   is kept.
// - Box shapes on a dynamic body move with it and answer queries, but only circles collide.
//   Dynamic circles collide with each other (a discrete test after the sweeps) only when the layer
//   matrix lets their layers collide; the game's "ball" layer does not collide with itself, so
//   balls are never paired.
// - Kinematic bodies move by their velocity (before the circles are swept) or by teleports; static
//   bodies move only by teleports. Both sit in a uniform grid (WorldSettings::cellSize). Dynamic
//   bodies do not have angular motion: their angle changes only by SetTransform.
//
// Events: Step queues contact begins and overlap begins and ends; read them after Step returns.
// They stay valid until the next Step and are not touched by any other call, so handlers may
// teleport, disable or destroy bodies while walking them (ids in later events may then be stale:
// check IsValid). Order is stable: first the overlaps between non-moving shapes (by shape index),
// then per dynamic body in body-index order its impacts in time order, its overlap begins and
// ends, then overlaps found by shapes placed onto resting circles, then contacts between dynamic
// circles.
//
// Ids are generation-checked: a stale id is safe everywhere (setters ignore it, getters return
// zero values, queries never return it). Calls made between steps take effect at once for queries
// and at the next Step for motion and events.
//
// Determinism: built without floating-point contraction; the same calls give bit-identical results.
// Per-step work does not allocate once the world has reached its size.

#include "engine/physics/BroadGrid.hpp"
#include "engine/physics/PhysicsTypes.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <vector>

namespace zb::physics {

class World {
public:
    explicit World(const WorldSettings& settings = {});

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Settings -------------------------------------------------------------------------------

    void SetGravity(Vec2 gravity);
    Vec2 GetGravity() const;

    // Whether shapes on layers a and b (0..31) collide and overlap; symmetric. All pairs collide
    // by default. Out-of-range layers are ignored.
    void SetLayerCollision(std::uint32_t a, std::uint32_t b, bool collide);
    bool GetLayerCollision(std::uint32_t a, std::uint32_t b) const;

    // ---- Bodies ---------------------------------------------------------------------------------

    BodyId CreateBody(const BodyDef& def);
    // Destroys the body and its shapes. Their overlaps end without events.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;

    BodyType GetType(BodyId body) const;
    void SetType(BodyId body, BodyType type);

    // Teleport: the body is placed without a sweep (game code moved its transform). A dynamic body
    // keeps its velocity. Overlaps at the new place are found by the next Step.
    void SetTransform(BodyId body, Vec2 position, float angleRadians);
    Vec2 GetPosition(BodyId body) const;
    float GetAngle(BodyId body) const;  // radians

    void SetLinearVelocity(BodyId body, Vec2 velocity);
    Vec2 GetLinearVelocity(BodyId body) const;

    // Dynamic bodies only. FORCE: applied over the next step (dv = F / mass * dt); IMPULSE:
    // dv = J / mass at the start of the next step. Several calls before a step add up.
    void AddForce(BodyId body, Vec2 force, ForceMode mode);

    void SetGravityScale(BodyId body, float scale);
    float GetGravityScale(BodyId body) const;
    // Per second, not negative (see BodyDef::linearDrag).
    void SetLinearDrag(BodyId body, float drag);
    float GetLinearDrag(BodyId body) const;
    // Positive; a bad value is ignored.
    void SetMass(BodyId body, float mass);
    float GetMass(BodyId body) const;

    // A disabled body takes no part in stepping, events or queries; its overlaps end without
    // events, so enabling it again over the same shapes reports fresh overlap begins.
    void SetEnabled(BodyId body, bool enabled);
    bool IsEnabled(BodyId body) const;

    void SetUserData(BodyId body, std::uint64_t data);
    std::uint64_t GetUserData(BodyId body) const;

    // ---- Shapes ---------------------------------------------------------------------------------

    // Returns a null id when the body is stale or the geometry is not finite and positive.
    ShapeId CreateCircleShape(BodyId body, const ShapeDef& def, const Circle& circle);
    ShapeId CreateBoxShape(BodyId body, const ShapeDef& def, const Box& box);
    void DestroyShape(ShapeId shape);
    bool IsValid(ShapeId shape) const;

    BodyId GetBody(ShapeId shape) const;
    bool IsBox(ShapeId shape) const;

    // New geometry (a transform's scale changed). Returns false and changes nothing for a circle
    // given a box or the reverse, or for geometry that is not finite and positive.
    bool SetBox(ShapeId shape, const Box& box);
    bool SetCircle(ShapeId shape, const Circle& circle);
    Box GetBox(ShapeId shape) const;
    Circle GetCircle(ShapeId shape) const;

    void SetSensor(ShapeId shape, bool sensor);
    bool IsSensor(ShapeId shape) const;
    // 0..31; out-of-range values are ignored.
    void SetLayer(ShapeId shape, std::uint32_t layer);
    std::uint32_t GetLayer(ShapeId shape) const;
    void SetRestitution(ShapeId shape, float restitution);
    float GetRestitution(ShapeId shape) const;
    void SetFriction(ShapeId shape, float friction);
    float GetFriction(ShapeId shape) const;
    void SetShapeUserData(ShapeId shape, std::uint64_t data);
    std::uint64_t GetShapeUserData(ShapeId shape) const;

    // ---- Stepping and events --------------------------------------------------------------------

    // Advances the world by dt seconds (the game steps 0.02). dt <= 0 only clears the events and
    // runs the overlap checks of shapes moved since the last step.
    void Step(float dt);

    std::span<const ContactBeginEvent> ContactBeginEvents() const { return m_contactBegins; }
    std::span<const OverlapEvent> OverlapBeginEvents() const { return m_overlapBegins; }
    std::span<const OverlapEvent> OverlapEndEvents() const { return m_overlapEnds; }

    // ---- Queries --------------------------------------------------------------------------------

    // The nearest shape hit by the ray from origin along direction (any non-zero length) within
    // maxDistance units (INFINITE_DISTANCE for no limit). Shapes containing the origin are not hit.
    std::optional<RayHit> RayCastClosest(Vec2 origin, Vec2 direction, float maxDistance,
                                         const QueryFilter& filter = {}) const;
    // Every shape the ray hits, nearest first (ties by shape index). Clears out first.
    void RayCastAll(Vec2 origin, Vec2 direction, float maxDistance, const QueryFilter& filter,
                    std::vector<RayHit>& out) const;

    // The first solid shape that a circle of the given radius meets when it moves from origin along
    // direction (any non-zero length) within maxDistance units, by the same sweep the step moves
    // circles with: point is the circle's centre at contact, normal the surface normal there
    // (towards the circle). Sensors are never hit; a shape the circle already overlaps at the
    // start is hit at distance 0 only when the move goes into it.
    std::optional<RayHit> CircleCastClosest(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                            const QueryFilter& filter = {}) const;

    // Shapes overlapping a box or circle (strict overlap), by shape index. Clear out first.
    void OverlapBox(Vec2 center, Vec2 halfExtents, float angleRadians, const QueryFilter& filter,
                    std::vector<ShapeId>& out) const;
    void OverlapCircle(Vec2 center, float radius, const QueryFilter& filter, std::vector<ShapeId>& out) const;

    // Counts, for tests and the developer menu.
    std::size_t BodyCount() const;
    std::size_t ShapeCount() const;

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr int MAX_TOUCHING = 6;
    static constexpr int MAX_OVERLAPPING = 6;

    // A reference to a shape as it was when the pair formed: the serial changes when the shape is
    // created, destroyed, enabled or disabled, so a reference to a shape that went away in between
    // reads as stale.
    struct ShapeRef {
        std::uint32_t index = NONE;
        std::uint32_t serial = 0;
    };

    struct Pair {
        ShapeRef a;
        ShapeRef b;
    };

    struct BodySlot {
        std::uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        BodyType type = BodyType::STATIC;
        Vec2 position{};
        float angle = 0.0f;
        Rot rot{};
        Vec2 velocity{};
        float gravityScale = 1.0f;
        float drag = 0.0f;
        float mass = 1.0f;
        float invMass = 1.0f;  // 1 / mass, kept with it: every step of the body needs it first
        Vec2 force{};
        Vec2 impulse{};
        std::uint64_t userData = 0;
        std::uint32_t firstShape = NONE;
        std::uint32_t nextFree = NONE;
    };

    struct ShapeSlot {
        std::uint32_t generation = 0;
        bool alive = false;
        bool isBox = false;
        bool sensor = false;
        bool dirty = false;
        std::uint32_t layer = 0;
        float restitution = 0.0f;
        float friction = 0.0f;
        std::uint64_t userData = 0;
        std::uint32_t body = NONE;
        std::uint32_t nextInBody = NONE;
        std::uint32_t serial = 0;
        Circle circle{};
        Box box{};
        Rot localRot{};  // of box.angle
        // World-space geometry, kept current for every enabled shape.
        WorldBox world{};
        float radius = 0.0f;
        Aabb aabb{};
        std::uint32_t nextFree = NONE;
    };

    // Contact state of a circle on a dynamic body.
    struct CircleState {
        ShapeRef touching[MAX_TOUCHING];
        ShapeRef overlapping[MAX_OVERLAPPING];
        std::uint8_t touchCount = 0;
        std::uint8_t overlapCount = 0;
    };

    BodySlot* Find(BodyId id);
    const BodySlot* Find(BodyId id) const;
    ShapeSlot* Find(ShapeId id);
    const ShapeSlot* Find(ShapeId id) const;
    BodyId IdOf(std::uint32_t bodyIndex) const;
    ShapeId IdOf(ShapeSlot const& shape) const;
    ShapeId ShapeIdOf(std::uint32_t shapeIndex) const;

    ShapeId CreateShape(BodyId body, const ShapeDef& def, bool isBox, const Circle& circle, const Box& box);
    void UpdateShapeGeometry(std::uint32_t shapeIndex);
    void AttachShape(std::uint32_t shapeIndex);
    void DetachShape(std::uint32_t shapeIndex);
    void UpdateBodyShapes(std::uint32_t bodyIndex);
    bool InGrid(const BodySlot& body) const;
    bool RefValid(const ShapeRef& ref) const;
    ShapeRef RefOf(std::uint32_t shapeIndex) const;
    bool Collide(std::uint32_t layerA, std::uint32_t layerB) const { return (m_layerMasks[layerA] >> layerB) & 1u; }
    bool ShapesOverlap(const ShapeSlot& a, const ShapeSlot& b) const;
    bool CircleOverlapsShape(Vec2 center, float radius, const ShapeSlot& other) const;
    void MarkDynamicListDirty() { m_dynamicListDirty = true; }
    void RebuildDynamicList() const;

    void UpdateStaticOverlaps();
    // The first solid shape a body's circles meet along a move: at t (a fraction of the move),
    // which circle, and the normal there. No shape: t stays 1.
    struct Impact {
        float t = 1.0f;
        std::uint32_t shape = NONE;
        std::uint32_t circle = NONE;  // in m_sweptCircles
        Vec2 normal{};
        // Whether any candidate is overlap-only (known when some circle is solid: the walk over
        // the candidates finds it on the way).
        bool sensorsNear = false;
    };
    // A circle of the dynamic body being stepped, with its offset from the body's origin in world
    // axes (the body does not turn during its step).
    struct SweptCircle {
        std::uint32_t shape = NONE;
        std::uint32_t layer = 0;
        Vec2 offset{};
        float radius = 0.0f;
        bool sensor = false;
    };
    // The tag of a shape in the grid: the bit of its layer, which a sweep tests against the layers
    // its body collides with.
    static std::uint32_t GridTag(const ShapeSlot& shape) { return 1u << shape.layer; }
    // The dynamic bodies' steps. First every body gets its new velocity, and a body with a single
    // circle (a ball) the reach of its move and the grid's cells under it; then each body in turn
    // has its circles swept with the impacts on the way, and the contacts and overlaps they leave.
    struct BodyPlan {
        Aabb reach;
        BroadGrid::CellRange cells;
        bool planned = false;  // otherwise the body's step gathers its shapes itself
    };
    void StepDynamicBodies(float dt);
    void StepDynamicBody(std::uint32_t bodyIndex, const BodyPlan& plan, float dt);
    Vec2 NextVelocity(BodySlot& body, float dt);
    // The sweep starts from the candidates already gathered for the whole move.
    Vec2 SweepCircles(std::uint32_t bodyMask, Vec2 position, Vec2& velocity, float dt);
    // again: the cells are most likely those of the body's last gather.
    void GatherCandidates(std::uint32_t bodyMask, Vec2 from, Vec2 move, bool again = false);
    Aabb ReachOf(Vec2 from, Vec2 move) const;
    void FilterCandidates(std::uint32_t bodyMask, const Aabb& reach, const BroadGrid::Entries& entries);
    bool PushOutOfShapes(Vec2& position) const;
    Impact FirstImpact(Vec2 position, Vec2 move) const;
    void NoteShapesPassed(Vec2 position, Vec2 move);
    void Bounce(const Impact& impact, Vec2 position, Vec2& velocity);
    void FinishCircleContacts(std::uint32_t circleIndex);
    bool TouchListHas(CircleState& state, std::uint32_t shapeIndex) const;
    float SeparationOf(Vec2 center, float radius, const ShapeSlot& other) const;
    void FindOverlapsOfPlacedShapes();
    void CollideDynamicCircles(bool stepped);
    void PushOverlapBegin(std::uint32_t sensorIndex, std::uint32_t otherIndex);
    void PushOverlapEnd(std::uint32_t sensorIndex, std::uint32_t otherIndex);
    void PushPairEvent(std::vector<OverlapEvent>& events, std::uint32_t a, std::uint32_t b);

    template <typename Visit>
    void ForEachQueryCandidate(const Aabb& box, const QueryFilter& filter, Visit&& visit) const;
    float RayReach(Vec2 origin) const;

    WorldSettings m_settings;
    std::uint32_t m_layerMasks[LAYER_COUNT];
    BroadGrid m_grid;

    std::vector<BodySlot> m_bodies;
    std::vector<ShapeSlot> m_shapes;
    std::vector<CircleState> m_circleStates;  // by shape index
    std::uint32_t m_freeBody = NONE;
    std::uint32_t m_freeShape = NONE;
    std::size_t m_bodyCount = 0;
    std::size_t m_shapeCount = 0;
    std::uint32_t m_nextSerial = 1;

    // Enabled dynamic and kinematic bodies by index; rebuilt lazily (also by const queries) after
    // a change.
    mutable std::vector<std::uint32_t> m_dynamicBodies;
    mutable std::vector<std::uint32_t> m_kinematicBodies;
    mutable bool m_dynamicListDirty = false;
    std::vector<std::uint32_t> m_dirtyShapes;  // static or kinematic shapes moved or enabled
    std::vector<Pair> m_staticPairs;           // overlapping non-moving pairs with a sensor
    std::vector<Pair> m_dynamicPairs;          // touching or overlapping dynamic circle pairs

    // Scratch of the step, kept to avoid allocating.
    mutable std::vector<std::uint32_t> m_stamps;  // by shape index: last query that saw the shape
    mutable std::uint32_t m_stamp = 0;
    // The grid shapes a sweep tests: the first m_candidateCount of m_candidates (kept at its
    // largest size, so gathering them writes without growing or clearing it).
    std::vector<std::uint32_t> m_candidates;
    std::size_t m_candidateCount = 0;
    std::span<const std::uint32_t> Candidates() const { return {m_candidates.data(), m_candidateCount}; }
    std::vector<BodyPlan> m_plans;  // by place in m_dynamicBodies
    std::vector<SweptCircle> m_sweptCircles;
    bool m_sweptSensors = false;        // whether any of them is overlap-only
    std::uint32_t m_steppedLayers = 0;  // layers of the circles of the bodies stepped
    std::vector<std::uint32_t> m_placedCandidates;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_touched;  // (circle, other) met on the way
    std::vector<std::uint32_t> m_dynamicCircles;
    std::vector<Pair> m_newDynamicPairs;
    mutable std::vector<std::uint32_t> m_queryScratch;

    std::vector<ContactBeginEvent> m_contactBegins;
    std::vector<OverlapEvent> m_overlapBegins;
    std::vector<OverlapEvent> m_overlapEnds;
};

// Inline: the game's physics system reads the place of every moving body after every step.
inline Vec2 World::GetPosition(BodyId id) const
{
    if (id.index1 == 0 || id.index1 > m_bodies.size()) {
        return {};
    }
    const BodySlot& body = m_bodies[id.index1 - 1];
    return body.alive && body.generation == id.generation ? body.position : Vec2{};
}

}  // namespace zb::physics
