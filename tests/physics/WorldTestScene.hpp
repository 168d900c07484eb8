#pragma once

// Small builders for physics tests: the game's shapes with their usual sizes.

#include "engine/physics/World.hpp"

namespace zb::physics::test {

inline constexpr float BALL_RADIUS = 12.0f;
inline constexpr std::uint32_t BALL_LAYER = 8;

struct Placed {
    BodyId body;
    ShapeId shape;
};

inline Placed AddBox(World& world, BodyType type, Vec2 center, Vec2 half, const ShapeDef& def = {}, float angle = 0.0f)
{
    BodyDef bodyDef;
    bodyDef.type = type;
    bodyDef.position = center;
    bodyDef.angle = angle;
    const BodyId body = world.CreateBody(bodyDef);
    return {body, world.CreateBoxShape(body, def, Box{{}, half, 0.0f})};
}

inline ShapeDef Sensor()
{
    ShapeDef def;
    def.sensor = true;
    return def;
}

inline Placed AddBall(World& world, Vec2 position, Vec2 velocity, float restitution = 1.0f,
                      std::uint32_t layer = BALL_LAYER)
{
    BodyDef bodyDef;
    bodyDef.type = BodyType::DYNAMIC;
    bodyDef.position = position;
    bodyDef.linearVelocity = velocity;
    bodyDef.gravityScale = 0.0f;
    const BodyId body = world.CreateBody(bodyDef);
    ShapeDef def;
    def.layer = layer;
    def.restitution = restitution;
    return {body, world.CreateCircleShape(body, def, Circle{{}, BALL_RADIUS})};
}

} // namespace zb::physics::test
