#pragma once

// The plain data of the physics world: ids, definitions, events and query results.
// Units throughout: positions and sizes in world units (100 units = 1 metre; a block is 98 units
// wide, a ball 24), velocities in units per second, angles in radians (counter-clockwise),
// time in seconds, mass in the game's own mass unit (only ratios and F/m matter).

#include "engine/physics/Vec2.hpp"

#include <cstdint>
#include <limits>

namespace zb::physics {

// Layers are 0..31; a shape belongs to exactly one.
inline constexpr int LAYER_COUNT = 32;
inline constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

// Generation-checked handle of a body. The index starts at one so that a zero-initialised id is
// null; the generation grows every time the slot is reused, so an id kept past DestroyBody reads
// as invalid instead of reaching the body that took its slot.
struct BodyId {
    std::uint32_t index1 = 0;
    std::uint32_t generation = 0;

    constexpr bool IsNull() const { return index1 == 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

// Generation-checked handle of a shape; same rules as BodyId.
struct ShapeId {
    std::uint32_t index1 = 0;
    std::uint32_t generation = 0;

    constexpr bool IsNull() const { return index1 == 0; }
    constexpr bool operator==(const ShapeId&) const = default;
};

enum class BodyType : std::uint8_t {
    STATIC,     // never moves by itself; game code may still teleport it (a field line)
    KINEMATIC,  // moves by its velocity or by teleports, is not pushed by anything (a block row)
    DYNAMIC,    // moved by velocity, gravity and forces, collides (a ball)
};

enum class ForceMode : std::uint8_t {
    FORCE,    // continuous: applied over the next step, dv = F / mass * dt
    IMPULSE,  // instantaneous: dv = J / mass, added at the start of the next step
};

struct WorldSettings {
    // Acceleration in units per second squared, scaled per body by its gravity scale.
    // The default is Earth's gravity at 100 units per metre.
    Vec2 gravity{0.0f, -981.0f};
    // Side of a broad-phase cell. Best near the size of the typical static shape: 100 for a field
    // of 100-unit cells. Must be positive.
    float cellSize = 100.0f;
};

struct BodyDef {
    BodyType type = BodyType::STATIC;
    Vec2 position{};
    float angle = 0.0f;  // radians
    // Units per second. Kinematic bodies move by it each step; static bodies ignore it.
    Vec2 linearVelocity{};
    float gravityScale = 1.0f;
    // Linear damping per second: each step multiplies the velocity by 1 / (1 + dt * linearDrag).
    // Usually 0 for balls. Must not be negative.
    float linearDrag = 0.0f;
    // The body's mass, used by forces and impulses (a = F / mass). Must be positive; usually 1.
    float mass = 1.0f;
    // A disabled body takes no part in stepping, events or queries.
    bool enabled = true;
    std::uint64_t userData = 0;
};

struct ShapeDef {
    // Layer 0..31, filtered by the world's layer collision matrix.
    std::uint32_t layer = 0;
    // An overlap-only shape: nothing bounces off it; it reports overlap begins and ends.
    bool sensor = false;
    // Bounciness 0..1; a pair bounces with the larger of the two values.
    float restitution = 0.0f;
    // Coulomb friction coefficient, usually 0..1; a pair uses the square root of the product.
    float friction = 0.0f;
    std::uint64_t userData = 0;
};

// A circle in the body's frame.
struct Circle {
    Vec2 center{};        // offset from the body origin, in the body's frame
    float radius = 0.0f;  // must be positive
};

// A box in the body's frame. A transform's scale is applied by the caller to halfExtents and
// center: a 98-unit block scaled 0.7 has half extents (34.3, 34.3).
struct Box {
    Vec2 center{};       // offset from the body origin, in the body's frame
    Vec2 halfExtents{};  // must be positive
    float angle = 0.0f;  // radians, relative to the body
};

// A solid impact of a moving circle. Reported once when the pair starts touching: a ball that
// bounces reports one per bounce; a ball resting on or sliding along a shape does not repeat it.
struct ContactBeginEvent {
    ShapeId shapeA;         // the moving circle
    ShapeId shapeB;         // the shape it struck
    Vec2 point;             // the contact point on the surface of shapeB
    Vec2 normal;            // unit normal of shapeB's surface at the point, pointing towards shapeA
    Vec2 relativeVelocity;  // velocity of A minus velocity of B just before the impact
};

// An overlap between an overlap-only shape and another shape began (or ended).
// When both shapes are overlap-only, sensorShape is the moving circle in events of a moving circle,
// otherwise the one with the smaller id index.
struct OverlapEvent {
    ShapeId sensorShape;
    ShapeId otherShape;
};

struct QueryFilter {
    // Only shapes whose layer bit is set here are considered.
    std::uint32_t layerMask = ALL_LAYERS;
    bool includeSensors = true;
};

struct RayHit {
    ShapeId shape;
    Vec2 point;
    Vec2 normal;            // unit, pointing out of the shape towards the ray origin side
    float fraction = 0.0f;  // distance / maxDistance (0 when maxDistance is infinite)
    float distance = 0.0f;  // from the origin, in units
};

inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

}  // namespace zb::physics
