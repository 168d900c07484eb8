// The cost of one physics step of a volley: our world against Box2D 2.4.1 on the same field.
//
// The scene is the play field at its fullest: 700 x 1000 units, four walls, 60 blocks of 98 units
// on the 100-unit grid (nine rows of seven with three cells open), N balls of radius 12 flying at
// 2,000 units per second in random directions from random places all over the free part of the
// field, no ball-ball collisions, 0.02 s steps. Box2D gets the same bodies at 100 units per
// metre, with continuous collision on and every ball a bullet, which is what keeps its balls
// inside the walls.
//
// Prints one line per N:
//   balls=1000 ours_us_per_step=119.8 box2d_us_per_step=20889.8 ratio=174.4 ours_ns_per_ball_step=119.8 ours_hash=925733f35ccef3a5 ours_escaped=0 box2d_escaped=2
// Each figure is the median of the timed steps, after the same few untimed steps for both
// engines. ours_ns_per_ball_step is our median step divided by N; ours_hash is a hash of every
// ball's position and velocity after the run (bit-identical results give the same hash on every
// machine). Box2D is slow enough at 10,000 balls that it runs fewer steps there.
// Both engines' balls are checked after the run: ours_escaped and box2d_escaped count the balls
// outside the walls. One of ours outside makes the run fail (speed that loses exactness is no
// result); Box2D 2.4.1 loses a few even with every ball a bullet, which its count shows.
// --ours-only leaves Box2D out (its 10,000-ball case takes most of a run) and prints zeros in its
// fields, for quick before-and-after runs of our world.

#include "engine/physics/World.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

namespace ph = zb::physics;

constexpr float HALF_WIDTH = 350.0f;
constexpr float HALF_HEIGHT = 500.0f;
constexpr float BLOCK_HALF = 49.0f;
constexpr float WALL_HALF = 10.0f;
constexpr float BALL_RADIUS = 12.0f;
constexpr float SPEED = 2000.0f;
constexpr float DT = 0.02f;
constexpr std::uint32_t BALL_LAYER = 8;
constexpr float UNITS_PER_METRE = 100.0f;

struct Launch {
    float x;
    float y;
    float vx;
    float vy;
};

struct WallBox {
    float x;
    float y;
    float halfX;
    float halfY;
};

// The four walls sit just outside the field, overlapping at the corners so no gap is left.
std::vector<WallBox> FieldBoxes()
{
    std::vector<WallBox> boxes = {
        {-HALF_WIDTH - WALL_HALF, 0.0f, WALL_HALF, HALF_HEIGHT + 2 * WALL_HALF},
        {HALF_WIDTH + WALL_HALF, 0.0f, WALL_HALF, HALF_HEIGHT + 2 * WALL_HALF},
        {0.0f, HALF_HEIGHT + WALL_HALF, HALF_WIDTH + 2 * WALL_HALF, WALL_HALF},
        {0.0f, -HALF_HEIGHT - WALL_HALF, HALF_WIDTH + 2 * WALL_HALF, WALL_HALF},
    };
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 7; ++col) {
            const bool open = (col == 3 && row <= 1) || (col == 5 && row == 0);
            if (!open) {
                boxes.push_back({-300.0f + 100.0f * col, -350.0f + 100.0f * row, BLOCK_HALF, BLOCK_HALF});
            }
        }
    }
    return boxes;
}

// Places all over the field where a ball lies clear of every block, in random directions.
std::vector<Launch> Launches(int count, const std::vector<WallBox>& boxes)
{
    std::mt19937 random(20261223u);
    std::uniform_real_distribution<float> x(-HALF_WIDTH + BALL_RADIUS, HALF_WIDTH - BALL_RADIUS);
    std::uniform_real_distribution<float> y(-HALF_HEIGHT + BALL_RADIUS, HALF_HEIGHT - BALL_RADIUS);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const auto clear = [&boxes](float px, float py) {
        for (const WallBox& b : boxes) {
            const float dx = std::max(std::fabs(px - b.x) - b.halfX, 0.0f);
            const float dy = std::max(std::fabs(py - b.y) - b.halfY, 0.0f);
            if (dx * dx + dy * dy < (BALL_RADIUS + 1.0f) * (BALL_RADIUS + 1.0f)) {
                return false;
            }
        }
        return true;
    };
    std::vector<Launch> launches;
    launches.reserve(static_cast<std::size_t>(count));
    while (launches.size() < static_cast<std::size_t>(count)) {
        const float px = x(random);
        const float py = y(random);
        const float a = angle(random);
        if (clear(px, py)) {
            launches.push_back({px, py, SPEED * std::cos(a), SPEED * std::sin(a)});
        }
    }
    return launches;
}

bool InField(float x, float y)
{
    return std::fabs(x) <= HALF_WIDTH - BALL_RADIUS + 1e-2f && std::fabs(y) <= HALF_HEIGHT - BALL_RADIUS + 1e-2f;
}

template <typename StepOnce>
double MedianMicroseconds(int warmSteps, int timedSteps, StepOnce&& stepOnce)
{
    for (int i = 0; i < warmSteps; ++i) {
        stepOnce();
    }
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(timedSteps));
    for (int i = 0; i < timedSteps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        stepOnce();
        const auto stop = std::chrono::steady_clock::now();
        costs.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    std::sort(costs.begin(), costs.end());
    const std::size_t mid = costs.size() / 2;
    return costs.size() % 2 == 1 ? costs[mid] : 0.5 * (costs[mid - 1] + costs[mid]);
}

struct Result {
    double microseconds = 0.0;
    int escaped = 0;
    std::uint64_t hash = 0;
};

Result RunOurs(const std::vector<WallBox>& boxes, const std::vector<Launch>& launches, int warmSteps, int timedSteps)
{
    ph::World world({{0.0f, 0.0f}, 100.0f});
    world.SetLayerCollision(BALL_LAYER, BALL_LAYER, false);
    ph::ShapeDef solid;
    solid.restitution = 1.0f;
    for (const WallBox& b : boxes) {
        ph::BodyDef def;
        def.type = ph::BodyType::STATIC;
        def.position = {b.x, b.y};
        world.CreateBoxShape(world.CreateBody(def), solid, ph::Box{{}, {b.halfX, b.halfY}, 0.0f});
    }
    ph::ShapeDef ball;
    ball.layer = BALL_LAYER;
    ball.restitution = 1.0f;
    std::vector<ph::BodyId> balls;
    balls.reserve(launches.size());
    for (const Launch& l : launches) {
        ph::BodyDef def;
        def.type = ph::BodyType::DYNAMIC;
        def.position = {l.x, l.y};
        def.linearVelocity = {l.vx, l.vy};
        def.gravityScale = 0.0f;
        const ph::BodyId body = world.CreateBody(def);
        world.CreateCircleShape(body, ball, ph::Circle{{}, BALL_RADIUS});
        balls.push_back(body);
    }

    Result result;
    result.microseconds = MedianMicroseconds(warmSteps, timedSteps, [&world] { world.Step(DT); });
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the bits of the final state
    const auto mix = [&hash](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (const ph::BodyId b : balls) {
        const ph::Vec2 p = world.GetPosition(b);
        const ph::Vec2 v = world.GetLinearVelocity(b);
        mix(p.x);
        mix(p.y);
        mix(v.x);
        mix(v.y);
        if (!InField(p.x, p.y)) {
            ++result.escaped;
        }
    }
    result.hash = hash;
    return result;
}

Result RunBox2d(const std::vector<WallBox>& boxes, const std::vector<Launch>& launches, int warmSteps, int timedSteps)
{
    constexpr float m = 1.0f / UNITS_PER_METRE;
    constexpr std::uint16_t SOLID_BITS = 0x0001;
    constexpr std::uint16_t BALL_BITS = 0x0002;

    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetContinuousPhysics(true);
    for (const WallBox& b : boxes) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(b.x * m, b.y * m);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(b.halfX * m, b.halfY * m);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = 0.0f;
        fixture.restitution = 1.0f;
        fixture.filter.categoryBits = SOLID_BITS;
        fixture.filter.maskBits = BALL_BITS;
        body->CreateFixture(&fixture);
    }
    std::vector<b2Body*> balls;
    balls.reserve(launches.size());
    for (const Launch& l : launches) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        def.position.Set(l.x * m, l.y * m);
        def.linearVelocity.Set(l.vx * m, l.vy * m);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = BALL_RADIUS * m;
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.friction = 0.0f;
        fixture.restitution = 1.0f;
        fixture.filter.categoryBits = BALL_BITS;
        fixture.filter.maskBits = SOLID_BITS;  // balls pass through each other, as in the game
        body->CreateFixture(&fixture);
        balls.push_back(body);
    }

    // Box2D's usual iteration counts (8 velocity, 3 position).
    Result result;
    result.microseconds = MedianMicroseconds(warmSteps, timedSteps, [&world] { world.Step(DT, 8, 3); });
    for (const b2Body* ball : balls) {
        const b2Vec2 p = ball->GetPosition();
        if (!InField(p.x * UNITS_PER_METRE, p.y * UNITS_PER_METRE)) {
            ++result.escaped;
        }
    }
    return result;
}

struct Run {
    int balls;
    int warm;  // untimed steps, the same for both engines
    int oursTimed;
    int box2dTimed;
};

}  // namespace

int main(int argc, char** argv)
{
    bool oursOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ours-only") == 0) {
            oursOnly = true;
        } else {
            std::fprintf(stderr, "physics_bench: unknown argument '%s' (known: --ours-only)\n", argv[i]);
            return 2;
        }
    }
    const std::vector<WallBox> boxes = FieldBoxes();
    // The balls start spread over the field, so a few untimed steps only settle the caches.
    const Run runs[] = {
        {100, 3, 2000, 200},
        {1000, 3, 1000, 30},
        {10000, 3, 1000, 3},
    };
    int failures = 0;
    for (const Run& run : runs) {
        const std::vector<Launch> launches = Launches(run.balls, boxes);
        const Result ours = RunOurs(boxes, launches, run.warm, run.oursTimed);
        const Result box2d = oursOnly ? Result{} : RunBox2d(boxes, launches, run.warm, run.box2dTimed);
        std::printf("balls=%d ours_us_per_step=%.1f box2d_us_per_step=%.1f ratio=%.1f ours_ns_per_ball_step=%.1f "
                    "ours_hash=%016llx ours_escaped=%d box2d_escaped=%d\n",
                    run.balls, ours.microseconds, box2d.microseconds,
                    oursOnly ? 0.0 : box2d.microseconds / ours.microseconds, ours.microseconds * 1000.0 / run.balls,
                    static_cast<unsigned long long>(ours.hash), ours.escaped, box2d.escaped);
        std::fflush(stdout);
        if (ours.escaped > 0) {
            std::fprintf(stderr, "physics_bench: %d of our %d balls left the field\n", ours.escaped, run.balls);
            ++failures;
        }
    }
    return failures > 0 ? 1 : 0;
}
