#pragma once

// Small builders for physics tests: the game's shapes with their usual sizes.

#include "engine/physics/Collision.hpp"
#include "engine/physics/World.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The play field at its fullest: 700 x 1000 with four walls, a free strip of 100 units at the
// bottom where the balls fly, and all nine rows of seven blocks above it. With diamonds, every
// fifth block is turned 45 degrees and scaled 0.7 as the harder blocks are.
struct Field {
    static constexpr float HALF_WIDTH = 350.0f;
    static constexpr float HALF_HEIGHT = 500.0f;
    static constexpr int COLUMNS = 7;
    static constexpr int ROWS = 9;
    std::vector<WorldBox> blocks;  // row by row from the bottom, COLUMNS a row

    // The least signed distance from a ball's centre p to a block within reach of the ball (the
    // blocks of p's cell and its neighbours closer than a block's half side and a ball's radius);
    // 1e9 when none is.
    float DistanceToBlocks(Vec2 p) const
    {
        constexpr float REACH = 49.0f + BALL_RADIUS + 1.0f;
        float least = 1e9f;
        const int col = static_cast<int>(std::floor((p.x + HALF_WIDTH) / 100.0f));
        const int row = static_cast<int>(std::floor((p.y + HALF_HEIGHT - 100.0f) / 100.0f));
        for (int r = std::max(row - 1, 0); r <= std::min(row + 1, ROWS - 1); ++r) {
            for (int c = std::max(col - 1, 0); c <= std::min(col + 1, COLUMNS - 1); ++c) {
                const WorldBox& block = blocks[static_cast<std::size_t>(r) * COLUMNS + static_cast<std::size_t>(c)];
                if (std::fabs(p.x - block.center.x) < REACH && std::fabs(p.y - block.center.y) < REACH) {
                    Vec2 normal;
                    least = std::min(least, BoxSignedDistance(p, block, normal));
                }
            }
        }
        return least;
    }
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
    for (int row = 0; row < Field::ROWS; ++row) {
        for (int col = 0; col < Field::COLUMNS; ++col) {
            const Vec2 center{-300.0f + 100.0f * col, -350.0f + 100.0f * row};
            const bool diamond = diamonds && field.blocks.size() % 5 == 4;
            const float half = diamond ? 34.3f : 49.0f;
            const float angle = diamond ? 0.785398163f : 0.0f;
            AddBox(world, BodyType::KINEMATIC, center, {half, half}, {}, angle);
            field.blocks.push_back({center, Rot::FromAngle(angle), {half, half}});
        }
    }
    return field;
}

}  // namespace zb::physics::test
