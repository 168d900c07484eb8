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

#include "engine/physics/Collision.hpp"

#include <vector>

namespace zb::physics::test {

// The play field: 700 x 1000 with four walls, a free strip of 100 units at the bottom where the
// balls fly, and nine rows of seven blocks above it with three cells left open (60 blocks).
// With diamonds, every fifth block is turned 45 degrees and scaled 0.7 as the harder blocks are.
struct Field {
    static constexpr float HALF_WIDTH = 350.0f;
    static constexpr float HALF_HEIGHT = 500.0f;
    std::vector<WorldBox> blocks;
};

inline Field BuildField(World& world, bool diamonds)
{
    Field field;
    const float w = Field::HALF_WIDTH;
    const float h = Field::HALF_HEIGHT;
    AddBox(world, BodyType::STATIC, {-w - 10, 0}, {10, h + 20});
    AddBox(world, BodyType::STATIC, {w + 10, 0}, {10, h + 20});
    AddBox(world, BodyType::STATIC, {0, h + 10}, {w + 20, 10});
    AddBox(world, BodyType::STATIC, {0, -h - 10}, {w + 20, 10});
    int made = 0;
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 7; ++col) {
            const bool open = (col == 3 && row <= 1) || (col == 5 && row == 0);
            if (open) {
                continue;
            }
            const Vec2 center{-300.0f + 100.0f * col, -350.0f + 100.0f * row};
            const bool diamond = diamonds && made % 5 == 4;
            const float half = diamond ? 34.3f : 49.0f;
            const float angle = diamond ? 0.785398163f : 0.0f;
            AddBox(world, BodyType::KINEMATIC, center, {half, half}, {}, angle);
            field.blocks.push_back({center, Rot::FromAngle(angle), {half, half}});
            ++made;
        }
    }
    return field;
}

} // namespace zb::physics::test
