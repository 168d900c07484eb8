// The cost of one physics step of a volley: our world against Box2D 2.4.1 and against the floor, a
// plain exact sweep of the same circles against the same boxes, all on the same fields.
//
// Two fields of 700 x 1000 units inside four walls, with blocks of 98 units on the 100-unit grid:
//   packed  nine rows of seven with three cells open (60 blocks): the balls live in the strip
//           below and in the three open cells;
//   rows    the game's own: seven rows from the top, each a pattern of the row maker's table drawn
//           at random, the bottom three rows of the field open as in play.
// N balls of radius 12 fly at 2,000 units per second in random directions from random places all
// over the free part of the field, no ball-ball collisions, 0.02 s steps.
//
// Box2D gets the same bodies at 100 units per metre, in its fastest setting that loses no ball:
// each step split into 1, 2, 4, ... 64 sub-steps without continuous collision (which only matters
// between dynamic bodies here, and balls never collide with each other), with its solver at one
// velocity and one position iteration or at its usual eight and three; for each iteration count
// the fewest sub-steps whose run loses no ball, and one step with continuous collision and every
// ball a bullet, are timed, and the fastest is taken. The floor is what the sweep alone costs: each
// 100-unit cell lists the boxes a step from it can reach, each ball is swept to its first time of
// impact, reflected and swept on with the time left, exactly as our world moves it, without
// events, layers, contacts or bodies.
//
// Every engine's balls are checked after every step, outside the timed part: a ball outside the
// field, or more than a unit deep inside a block, is lost (counted once). All three run the same
// untimed and timed steps.
//
// Prints one line per field and N:
//   field=rows balls=1000 ours_ns=43.1 floor_ns=38.6 box2d_ns=6957.1 ours_lost=0 box2d_lost=0 floor_lost=0 ratio_floor=1.12 ratio_box2d=161.4 box2d_substeps=0 box2d_iterations=8/3 ours_hash=2c1a362ef0262344
// ours_ns, floor_ns, box2d_ns: the median step divided by N (ns per ball-step); ratio_floor is
// ours over the floor, ratio_box2d Box2D over ours; box2d_substeps and box2d_iterations are the
// setting taken (0 sub-steps: one step with continuous collision); ours_hash is a hash of every
// ball's position and velocity after the run (bit-identical results give the same hash on every
// machine and build). The launch places and directions come from our own draws, so they are the
// same on every build too. A Box2D trial stops at its first lost ball, or once it is slower than
// the best setting so far; the trials stopped go to stderr.
// One of ours or of the floor's balls lost makes the run fail (speed that loses exactness is no
// result).
// --ours-only leaves Box2D out and prints zeros in its fields; --balls N runs one count. --batch K
// times the timed steps K in a row and takes the median of those times over K: a browser page's
// clock moves in steps of 5 us at best, as long as a step of 100 balls. The balls are then checked
// after each K steps (the same steps as an unbatched run, so the same hash says no ball was lost
// between). The web build has no Box2D: it runs as --ours-only, to set its world against the floor
// and the desktop's hashes, under node (physics_bench.js) and in a page (physics_bench.html, run by
// web/browser_physics.cjs).

#include "engine/physics/World.hpp"
#include "src/game/BlockManager.hpp"

#if __has_include(<box2d/box2d.h>)
#include <box2d/box2d.h>
#define ZB_BENCH_BOX2D 1
#else
#define ZB_BENCH_BOX2D 0
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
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
// Deeper than this inside a block, a ball is lost.
constexpr float LOST_DEPTH = 1.0f;
constexpr int MAX_IMPACTS = 16;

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

struct Field {
    const char* name;
    std::vector<WallBox> boxes;  // the four walls first, then the blocks
};

// The four walls sit just outside the field, overlapping at the corners so no gap is left.
std::vector<WallBox> Walls()
{
    return {
        {-HALF_WIDTH - WALL_HALF, 0.0f, WALL_HALF, HALF_HEIGHT + 2 * WALL_HALF},
        {HALF_WIDTH + WALL_HALF, 0.0f, WALL_HALF, HALF_HEIGHT + 2 * WALL_HALF},
        {0.0f, HALF_HEIGHT + WALL_HALF, HALF_WIDTH + 2 * WALL_HALF, WALL_HALF},
        {0.0f, -HALF_HEIGHT - WALL_HALF, HALF_WIDTH + 2 * WALL_HALF, WALL_HALF},
    };
}

WallBox BlockAt(int col, int row) { return {-300.0f + 100.0f * col, -350.0f + 100.0f * row, BLOCK_HALF, BLOCK_HALF}; }

Field PackedField()
{
    Field field{"packed", Walls()};
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 7; ++col) {
            const bool open = (col == 3 && row <= 1) || (col == 5 && row == 0);
            if (!open) {
                field.boxes.push_back(BlockAt(col, row));
            }
        }
    }
    return field;
}

Field RowsField()
{
    Field field{"rows", Walls()};
    std::mt19937 random(20270103u);
    for (int row = 8; row >= 2; --row) {
        const auto& pattern = BlockManager::ROW_PATTERNS[random() % BlockManager::PATTERNS];
        for (int col = 0; col < BlockManager::COLUMNS; ++col) {
            if (pattern[static_cast<std::size_t>(col)] == 1) {
                field.boxes.push_back(BlockAt(col, row));
            }
        }
    }
    return field;
}

// A float in [0, 1) from the generator's 32 bits: the same on every standard library.
float Unit(std::mt19937& random) { return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f); }

// How far the circle at (x, y) is inside the box: positive when it overlaps it.
float Depth(float x, float y, const WallBox& b)
{
    const float dx = std::max(std::fabs(x - b.x) - b.halfX, 0.0f);
    const float dy = std::max(std::fabs(y - b.y) - b.halfY, 0.0f);
    return BALL_RADIUS - std::sqrt(dx * dx + dy * dy);
}

// Places all over the field where a ball lies clear of every block, in random directions (a point
// drawn in the unit disc and scaled: no sine or cosine of the library's).
std::vector<Launch> Launches(int count, const std::vector<WallBox>& boxes)
{
    std::mt19937 random(20261223u);
    std::vector<Launch> launches;
    launches.reserve(static_cast<std::size_t>(count));
    while (launches.size() < static_cast<std::size_t>(count)) {
        const float px = (2.0f * Unit(random) - 1.0f) * (HALF_WIDTH - BALL_RADIUS);
        const float py = (2.0f * Unit(random) - 1.0f) * (HALF_HEIGHT - BALL_RADIUS);
        const float dx = 2.0f * Unit(random) - 1.0f;
        const float dy = 2.0f * Unit(random) - 1.0f;
        const float length = std::sqrt(dx * dx + dy * dy);
        const bool clear =
            std::all_of(boxes.begin(), boxes.end(), [&](const WallBox& b) { return Depth(px, py, b) < -1.0f; });
        if (clear && length > 0.1f && length <= 1.0f) {
            launches.push_back({px, py, SPEED * dx / length, SPEED * dy / length});
        }
    }
    return launches;
}

bool Lost(float x, float y, const std::vector<WallBox>& boxes)
{
    if (!(std::fabs(x) <= HALF_WIDTH && std::fabs(y) <= HALF_HEIGHT)) {
        return true;
    }
    return std::any_of(boxes.begin(), boxes.end(), [&](const WallBox& b) { return Depth(x, y, b) > LOST_DEPTH; });
}

// The same steps for every engine: each timed alone, every ball checked after each.
struct Samples {
    int warm;
    int timed;
    int batch = 1;  // timed steps per time taken
};

struct Result {
    double nanosecondsPerBall = 0.0;
    int lost = 0;
    bool gaveUp = false;  // stopped early: a ball lost, or slower than a setting already found
    std::uint64_t hash = 0;
};

// quitEarly: a Box2D setting on trial stops at its first lost ball, or once its steps so far
// have taken longer than slowerThan nanoseconds per ball-step each.
template <typename Engine>
Result Measure(Engine& engine, const std::vector<WallBox>& boxes, int balls, Samples samples, bool quitEarly = false,
               double slowerThan = 0.0)
{
    std::vector<char> lost(static_cast<std::size_t>(balls), 0);
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(samples.timed));
    Result result;
    double total = 0.0;
    const int steps = samples.warm + samples.timed;
    for (int i = 0; i < steps;) {
        // The warm steps one at a time, the timed ones in batches (the last may be shorter).
        const int count = i < samples.warm ? 1 : std::min(samples.batch, steps - i);
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < count; ++k) {
            engine.Step();
        }
        const auto stop = std::chrono::steady_clock::now();
        const double cost = std::chrono::duration<double, std::nano>(stop - start).count();
        total += cost;
        if (i >= samples.warm) {
            costs.push_back(cost / count);
        }
        i += count;
        for (int b = 0; b < balls; ++b) {
            float x;
            float y;
            engine.Position(b, x, y);
            if (!lost[static_cast<std::size_t>(b)] && Lost(x, y, boxes)) {
                lost[static_cast<std::size_t>(b)] = 1;
                ++result.lost;
            }
        }
        if (quitEarly && (result.lost > 0 || (slowerThan > 0.0 && total > slowerThan * balls * i))) {
            result.gaveUp = true;
            return result;
        }
    }
    std::sort(costs.begin(), costs.end());
    const std::size_t mid = costs.size() / 2;
    const double median = costs.size() % 2 == 1 ? costs[mid] : 0.5 * (costs[mid - 1] + costs[mid]);
    result.nanosecondsPerBall = median / balls;
    return result;
}

class Ours {
public:
    Ours(const std::vector<WallBox>& boxes, const std::vector<Launch>& launches) : m_world({{0.0f, 0.0f}, 100.0f})
    {
        m_world.SetLayerCollision(BALL_LAYER, BALL_LAYER, false);
        ph::ShapeDef solid;
        solid.restitution = 1.0f;
        for (const WallBox& b : boxes) {
            ph::BodyDef def;
            def.type = ph::BodyType::STATIC;
            def.position = {b.x, b.y};
            m_world.CreateBoxShape(m_world.CreateBody(def), solid, ph::Box{{}, {b.halfX, b.halfY}, 0.0f});
        }
        ph::ShapeDef ball;
        ball.layer = BALL_LAYER;
        ball.restitution = 1.0f;
        m_balls.reserve(launches.size());
        for (const Launch& l : launches) {
            ph::BodyDef def;
            def.type = ph::BodyType::DYNAMIC;
            def.position = {l.x, l.y};
            def.linearVelocity = {l.vx, l.vy};
            def.gravityScale = 0.0f;
            const ph::BodyId body = m_world.CreateBody(def);
            m_world.CreateCircleShape(body, ball, ph::Circle{{}, BALL_RADIUS});
            m_balls.push_back(body);
        }
    }
    void Step() { m_world.Step(DT); }
    void Position(int i, float& x, float& y) const
    {
        const ph::Vec2 p = m_world.GetPosition(m_balls[static_cast<std::size_t>(i)]);
        x = p.x;
        y = p.y;
    }
    std::uint64_t Hash() const
    {
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the bits of the final state
        const auto mix = [&hash](float v) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        };
        for (const ph::BodyId b : m_balls) {
            const ph::Vec2 p = m_world.GetPosition(b);
            const ph::Vec2 v = m_world.GetLinearVelocity(b);
            mix(p.x);
            mix(p.y);
            mix(v.x);
            mix(v.y);
        }
        return hash;
    }

private:
    ph::World m_world;
    std::vector<ph::BodyId> m_balls;
};

#if ZB_BENCH_BOX2D
constexpr float UNITS_PER_METRE = 100.0f;

// How Box2D steps: sub-steps without continuous collision, or (0) one step with it and bullets.
class Box2d {
public:
    Box2d(const std::vector<WallBox>& boxes, const std::vector<Launch>& launches, int substeps, int velocityIterations,
          int positionIterations)
        : m_world(b2Vec2(0.0f, 0.0f)), m_substeps(substeps), m_velocityIterations(velocityIterations),
          m_positionIterations(positionIterations)
    {
        constexpr float m = 1.0f / UNITS_PER_METRE;
        constexpr std::uint16_t SOLID_BITS = 0x0001;
        constexpr std::uint16_t BALL_BITS = 0x0002;
        m_world.SetContinuousPhysics(substeps == 0);
        for (const WallBox& b : boxes) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(b.x * m, b.y * m);
            b2Body* body = m_world.CreateBody(&def);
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
        m_balls.reserve(launches.size());
        for (const Launch& l : launches) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.bullet = substeps == 0;
            def.position.Set(l.x * m, l.y * m);
            def.linearVelocity.Set(l.vx * m, l.vy * m);
            b2Body* body = m_world.CreateBody(&def);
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
            m_balls.push_back(body);
        }
    }
    void Step()
    {
        const int parts = std::max(m_substeps, 1);
        for (int i = 0; i < parts; ++i) {
            m_world.Step(DT / static_cast<float>(parts), m_velocityIterations, m_positionIterations);
        }
    }
    void Position(int i, float& x, float& y) const
    {
        const b2Vec2 p = m_balls[static_cast<std::size_t>(i)]->GetPosition();
        x = p.x * UNITS_PER_METRE;
        y = p.y * UNITS_PER_METRE;
    }

private:
    b2World m_world;
    int m_substeps;
    int m_velocityIterations;
    int m_positionIterations;
    std::vector<b2Body*> m_balls;
};

#else
class Box2d {
public:
    Box2d(const std::vector<WallBox>&, const std::vector<Launch>&, int, int, int) {}
    void Step() {}
    void Position(int, float& x, float& y) const { x = y = 0.0f; }
};
#endif

// The floor: circles swept against the axis-aligned boxes, each 100-unit cell listing once, in one
// array, every box within a step's reach of it (the reach is known here: all balls fly at the same
// speed), so a ball reads the list of the cell its centre is in and nothing else.
class Floor {
public:
    Floor(const std::vector<WallBox>& boxes, const std::vector<Launch>& launches)
    {
        float fastest = 0.0f;
        for (const Launch& l : launches) {
            m_balls.push_back({l.x, l.y, l.vx, l.vy});
            fastest = std::max(fastest, std::sqrt(l.vx * l.vx + l.vy * l.vy));
        }
        const float reach = BALL_RADIUS + 1.0f + fastest * DT;
        for (int y = 0; y < ROWS; ++y) {
            for (int x = 0; x < COLUMNS; ++x) {
                m_first[y * COLUMNS + x] = static_cast<std::uint32_t>(m_listed.size());
                const float x0 = ORIGIN_X + CELL * static_cast<float>(x) - reach;
                const float y0 = ORIGIN_Y + CELL * static_cast<float>(y) - reach;
                const float x1 = x0 + CELL + 2.0f * reach;
                const float y1 = y0 + CELL + 2.0f * reach;
                for (const WallBox& b : boxes) {
                    if (b.x - b.halfX <= x1 && x0 <= b.x + b.halfX && b.y - b.halfY <= y1 && y0 <= b.y + b.halfY) {
                        m_listed.push_back({b.x, b.y, b.halfX, b.halfY});
                    }
                }
            }
        }
        m_first[COLUMNS * ROWS] = static_cast<std::uint32_t>(m_listed.size());
    }
    void Step()
    {
        for (Ball& ball : m_balls) {
            Sweep(ball);
        }
    }
    void Position(int i, float& x, float& y) const
    {
        x = m_balls[static_cast<std::size_t>(i)].x;
        y = m_balls[static_cast<std::size_t>(i)].y;
    }

private:
    struct Box {
        float x, y, halfX, halfY;
    };
    struct Ball {
        float x, y, vx, vy;
    };
    static constexpr float CELL = 100.0f;
    static constexpr float ORIGIN_X = -HALF_WIDTH;
    static constexpr float ORIGIN_Y = -HALF_HEIGHT;
    static constexpr int COLUMNS = 7;
    static constexpr int ROWS = 10;

    static int Cell(float v, float origin, int count)
    {
        return std::clamp(static_cast<int>((v - origin) * (1.0f / CELL)), 0, count - 1);
    }

    // The first time in 0..1 at which the circle at (px, py) moving by (dx, dy) meets the box
    // moving into it, with the normal there; one already touching it meets it at once if it moves
    // into it and never if it moves away.
    static bool Hit(const Box& b, float px, float py, float dx, float dy, float& t, float& nx, float& ny)
    {
        constexpr float r = BALL_RADIUS;
        const float lx = px - b.x;
        const float ly = py - b.y;
        const float gx = std::max(std::fabs(lx) - b.halfX, 0.0f);
        const float gy = std::max(std::fabs(ly) - b.halfY, 0.0f);
        const float touch = r + ph::CONTACT_SKIN;
        if (gx * gx + gy * gy <= touch * touch) {
            float mx;
            float my;
            if (gx > 0.0f || gy > 0.0f) {
                const float g = std::sqrt(gx * gx + gy * gy);
                mx = std::copysign(gx, lx) / g;
                my = std::copysign(gy, ly) / g;
            } else if (b.halfX - std::fabs(lx) < b.halfY - std::fabs(ly)) {
                mx = std::copysign(1.0f, lx);
                my = 0.0f;
            } else {
                mx = 0.0f;
                my = std::copysign(1.0f, ly);
            }
            if (dx * mx + dy * my >= 0.0f) {
                return false;
            }
            t = 0.0f;
            nx = mx;
            ny = my;
            return true;
        }
        // A ray against the box grown by r, then the corner circle where it enters beyond both faces.
        const float ex = b.halfX + r;
        const float ey = b.halfY + r;
        float tMin = 0.0f;
        float tMax = 1.0f;
        int axis = -1;
        const float pos[2] = {lx, ly};
        const float dir[2] = {dx, dy};
        const float ext[2] = {ex, ey};
        for (int i = 0; i < 2; ++i) {
            if (dir[i] == 0.0f) {
                if (std::fabs(pos[i]) > ext[i]) {
                    return false;
                }
                continue;
            }
            const float inv = 1.0f / dir[i];
            float t1 = (-ext[i] - pos[i]) * inv;
            float t2 = (ext[i] - pos[i]) * inv;
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            if (t1 > tMin) {
                tMin = t1;
                axis = i;
            }
            tMax = std::min(tMax, t2);
            if (tMin > tMax) {
                return false;
            }
        }
        const float qx = lx + dx * tMin;
        const float qy = ly + dy * tMin;
        if (axis == 0 && std::fabs(qy) <= b.halfY) {
            t = tMin;
            nx = std::copysign(1.0f, qx);
            ny = 0.0f;
            return true;
        }
        if (axis == 1 && std::fabs(qx) <= b.halfX) {
            t = tMin;
            nx = 0.0f;
            ny = std::copysign(1.0f, qy);
            return true;
        }
        const float mx = lx - std::copysign(b.halfX, qx);
        const float my = ly - std::copysign(b.halfY, qy);
        const float bq = mx * dx + my * dy;
        const float c = mx * mx + my * my - r * r;
        const float a = dx * dx + dy * dy;
        const float disc = bq * bq - a * c;
        if ((c > 0.0f && bq >= 0.0f) || a <= 0.0f || disc < 0.0f) {
            return false;
        }
        const float root = (-bq - std::sqrt(disc)) / a;
        if (root > 1.0f) {
            return false;
        }
        t = std::max(root, 0.0f);
        const float hx = mx + dx * t;
        const float hy = my + dy * t;
        const float h = std::sqrt(hx * hx + hy * hy);
        nx = hx / h;
        ny = hy / h;
        return true;
    }

    void Sweep(Ball& ball)
    {
        // The cell's list holds every box the whole step can reach, bounces included.
        const int cell = Cell(ball.y, ORIGIN_Y, ROWS) * COLUMNS + Cell(ball.x, ORIGIN_X, COLUMNS);
        const Box* const first = m_listed.data() + m_first[cell];
        const Box* const last = m_listed.data() + m_first[cell + 1];
        float timeLeft = DT;
        for (int impact = 0; impact < MAX_IMPACTS && timeLeft > 0.0f; ++impact) {
            const float dx = ball.vx * timeLeft;
            const float dy = ball.vy * timeLeft;
            // The box around the path: a box clear of it cannot be met.
            const float grow = BALL_RADIUS + 0.5f;
            const float lowX = std::min(ball.x, ball.x + dx) - grow;
            const float lowY = std::min(ball.y, ball.y + dy) - grow;
            const float highX = std::max(ball.x, ball.x + dx) + grow;
            const float highY = std::max(ball.y, ball.y + dy) + grow;
            float soonest = 1.0f;
            float nx = 0.0f;
            float ny = 0.0f;
            bool met = false;
            for (const Box* b = first; b != last; ++b) {
                if (b->x - b->halfX > highX || lowX > b->x + b->halfX || b->y - b->halfY > highY ||
                    lowY > b->y + b->halfY) {
                    continue;
                }
                float t;
                float hx;
                float hy;
                if (Hit(*b, ball.x, ball.y, dx, dy, t, hx, hy) && t < soonest) {
                    soonest = t;
                    nx = hx;
                    ny = hy;
                    met = true;
                }
            }
            ball.x += dx * soonest;
            ball.y += dy * soonest;
            if (!met) {
                break;
            }
            const float vn = ball.vx * nx + ball.vy * ny;
            ball.vx -= 2.0f * vn * nx;
            ball.vy -= 2.0f * vn * ny;
            ball.x += nx * ph::PLACE_OFFSET;
            ball.y += ny * ph::PLACE_OFFSET;
            timeLeft *= 1.0f - soonest;
        }
    }

    std::vector<Box> m_listed;                  // the cells' lists, one after another
    std::uint32_t m_first[COLUMNS * ROWS + 1];  // where each cell's list starts
    std::vector<Ball> m_balls;
};

struct Run {
    int balls;
    Samples samples;
};

// How Box2D is stepped: sub-steps a step (0: one step with continuous collision and every ball a
// bullet) and the solver's velocity and position iterations in each.
struct Setting {
    int substeps;
    int velocityIterations;
    int positionIterations;
    std::string Name() const
    {
        return (substeps > 0 ? std::to_string(substeps) + " sub-steps" : std::string("continuous")) + " at " +
               std::to_string(velocityIterations) + "/" + std::to_string(positionIterations) + " iterations";
    }
};

}  // namespace

int main(int argc, char** argv)
{
    bool oursOnly = !ZB_BENCH_BOX2D;
    int onlyBalls = 0;
    int batch = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ours-only") == 0) {
            oursOnly = true;
        } else if (std::strcmp(argv[i], "--balls") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            onlyBalls = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--batch") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            batch = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "physics_bench: unknown argument '%s' (known: --ours-only, --balls N, --batch K)\n",
                         argv[i]);
            return 2;
        }
    }
    // The balls start spread over the field, so a few untimed steps only settle the caches.
    std::vector<Run> runs = {{100, {3, 400}}, {1000, {3, 200}}, {10000, {3, 40}}};
    if (onlyBalls > 0) {
        runs = {{onlyBalls, {3, 200}}};
    }
    for (Run& run : runs) {
        run.samples.batch = batch;
    }
    const Field fields[] = {PackedField(), RowsField()};
    int failures = 0;
    for (const Field& field : fields) {
        for (const Run& run : runs) {
            const std::vector<Launch> launches = Launches(run.balls, field.boxes);
            Ours ours(field.boxes, launches);
            const Result oursResult = Measure(ours, field.boxes, run.balls, run.samples);
            Floor floor(field.boxes, launches);
            const Result floorResult = Measure(floor, field.boxes, run.balls, run.samples);
            Result box2dResult;
            Setting best{oursOnly ? 0 : -1, 0, 0};
            if (!oursOnly) {
                const auto trial = [&](const Setting& setting) {
                    Box2d box2d(field.boxes, launches, setting.substeps, setting.velocityIterations,
                                setting.positionIterations);
                    const Result r = Measure(box2d, field.boxes, run.balls, run.samples, true,
                                             best.substeps >= 0 ? box2dResult.nanosecondsPerBall : 0.0);
                    if (r.gaveUp) {
                        std::fprintf(stderr, "physics_bench: field=%s balls=%d box2d %s: %s\n", field.name, run.balls,
                                     setting.Name().c_str(), r.lost > 0 ? "loses a ball" : "slower");
                    } else if (best.substeps < 0 || r.nanosecondsPerBall < box2dResult.nanosecondsPerBall) {
                        box2dResult = r;
                        best = setting;
                    }
                    return r.lost == 0;
                };
                // Without continuous collision the cost grows with the sub-steps, so for each
                // iteration count the first that loses no ball is the fastest of them; continuous
                // collision (one step, Box2D's usual iterations) has to beat the best.
                for (const int iterations : {1, 0}) {
                    const int velocity = iterations == 1 ? 1 : 8;
                    const int position = iterations == 1 ? 1 : 3;
                    for (const int parts : {1, 2, 4, 8, 16, 32, 64}) {
                        if (trial({parts, velocity, position})) {
                            break;
                        }
                    }
                }
                trial({0, 8, 3});
                if (best.substeps < 0) {
                    std::fprintf(stderr, "physics_bench: field=%s balls=%d: no Box2D setting keeps every ball\n",
                                 field.name, run.balls);
                    Box2d continuous(field.boxes, launches, 0, 8, 3);
                    box2dResult = Measure(continuous, field.boxes, run.balls, run.samples);
                    best = {0, 8, 3};
                }
            }
            std::printf("field=%s balls=%d ours_ns=%.1f floor_ns=%.1f box2d_ns=%.1f ours_lost=%d box2d_lost=%d "
                        "floor_lost=%d ratio_floor=%.2f ratio_box2d=%.1f box2d_substeps=%d box2d_iterations=%d/%d "
                        "ours_hash=%016llx\n",
                        field.name, run.balls, oursResult.nanosecondsPerBall, floorResult.nanosecondsPerBall,
                        box2dResult.nanosecondsPerBall, oursResult.lost, box2dResult.lost, floorResult.lost,
                        oursResult.nanosecondsPerBall / floorResult.nanosecondsPerBall,
                        oursOnly ? 0.0 : box2dResult.nanosecondsPerBall / oursResult.nanosecondsPerBall, best.substeps,
                        best.velocityIterations, best.positionIterations, static_cast<unsigned long long>(ours.Hash()));
            std::fflush(stdout);
            if (oursResult.lost > 0 || floorResult.lost > 0) {
                std::fprintf(stderr, "physics_bench: field=%s balls=%d: ours lost %d, the floor lost %d\n", field.name,
                             run.balls, oursResult.lost, floorResult.lost);
                ++failures;
            }
        }
    }
    return failures > 0 ? 1 : 0;
}
