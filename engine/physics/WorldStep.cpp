#include "engine/physics/World.hpp"
#include "engine/physics/CollisionInline.hpp"
#include "engine/physics/FloatLanes.hpp"
#include "engine/physics/WorldInternal.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// The step: kinematic motion, overlaps of placed shapes, the sweep of every dynamic body and the
// pairs of dynamic circles.

namespace zb::physics {

namespace {

// Impacts one circle may have in one step. A fast ball in a narrow gap needs a few; beyond this
// the circle waits where it is for the rest of the step rather than risk a tunnel.
constexpr int MAX_IMPACTS = 16;
// A circle stays "touching" a shape (so a new impact with it is not a new contact) while it is
// within this many units of it.
constexpr float CONTACT_MARGIN = 0.5f;

// For each pattern of the four lanes of a grid quad that pass a test: how many lanes before each
// pass, and how many pass in all.
struct LanePlaces {
    std::uint8_t before[4];
    std::uint8_t passing;
};

constexpr std::array<LanePlaces, 16> LanePlacesTable()
{
    std::array<LanePlaces, 16> table{};
    for (unsigned pattern = 0; pattern < 16; ++pattern) {
        std::uint8_t passed = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            table[pattern].before[lane] = passed;
            passed = static_cast<std::uint8_t>(passed + ((pattern >> lane) & 1u));
        }
        table[pattern].passing = passed;
    }
    return table;
}

constexpr std::array<LanePlaces, 16> LANE_PLACES = LanePlacesTable();

// The reach of a move: the box around the straight path of each circle, grown by its radius and
// the contact margin. It starts as a box that holds nothing.
constexpr Aabb NO_REACH{{INFINITE_DISTANCE, INFINITE_DISTANCE}, {-INFINITE_DISTANCE, -INFINITE_DISTANCE}};

ZB_STEP_INLINE void GrowReach(Aabb& reach, Vec2 center, float radius, Vec2 move)
{
    const float grow = radius + CONTACT_MARGIN;
    reach.lower.x = std::min(reach.lower.x, std::min(center.x, center.x + move.x) - grow);
    reach.lower.y = std::min(reach.lower.y, std::min(center.y, center.y + move.y) - grow);
    reach.upper.x = std::max(reach.upper.x, std::max(center.x, center.x + move.x) + grow);
    reach.upper.y = std::max(reach.upper.y, std::max(center.y, center.y + move.y) + grow);
}

// GrowReach of NO_REACH, into out: the same sums and picks, the four sides side by side. Which
// end of the move is the lesser is as good as random from ball to ball, and WebAssembly runs
// the scalar picks as branches; stored whole, the reach is also read whole without waiting.
ZB_STEP_INLINE void SetReach(Aabb& out, Vec2 center, float radius, Vec2 move)
{
#if defined(__SSE2__)
    const float grow = radius + CONTACT_MARGIN;
    const __m128 from = _mm_setr_ps(center.x, center.y, center.x, center.y);
    const __m128 to = _mm_add_ps(from, _mm_setr_ps(move.x, move.y, move.x, move.y));
    // Lanes: lower x, lower y, upper x, upper y; x - grow is x + -grow.
    const __m128 ends = _mm_shuffle_ps(LaneMin(from, to), LaneMax(from, to), _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 grown = _mm_add_ps(ends, _mm_setr_ps(-grow, -grow, grow, grow));
    const __m128 none = _mm_setr_ps(NO_REACH.lower.x, NO_REACH.lower.y, NO_REACH.upper.x, NO_REACH.upper.y);
    static_assert(sizeof out == sizeof grown);
    _mm_storeu_ps(&out.lower.x, _mm_shuffle_ps(LaneMin(none, grown), LaneMax(none, grown), _MM_SHUFFLE(3, 2, 1, 0)));
#else
    out = NO_REACH;
    GrowReach(out, center, radius, move);
#endif
}

}  // namespace

// ---- Step ---------------------------------------------------------------------------------------

void World::Step(float dt)
{
    m_contactBegins.clear();
    m_overlapBegins.clear();
    m_overlapEnds.clear();
    if (!Finite(dt)) {
        return;
    }
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    if (dt > 0.0f) {
        for (const std::uint32_t i : m_kinematicBodies) {
            BodySlot& body = m_bodies[i];
            if (body.velocity.x != 0.0f || body.velocity.y != 0.0f) {
                body.position += body.velocity * dt;
                UpdateBodyShapes(i);
            }
        }
    }
    UpdateStaticOverlaps();
    m_steppedLayers = 0;
    if (dt > 0.0f) {
        StepDynamicBodies(dt);
    }
    FindOverlapsOfPlacedShapes();
    CollideDynamicCircles(dt > 0.0f);
}

void World::UpdateStaticOverlaps()
{
    if (m_dirtyShapes.empty()) {
        return;
    }
    std::sort(m_dirtyShapes.begin(), m_dirtyShapes.end());
    m_dirtyShapes.erase(std::unique(m_dirtyShapes.begin(), m_dirtyShapes.end()), m_dirtyShapes.end());
    // Pairs of a moved shape that no longer overlap end; pairs of a shape gone away end silently.
    std::size_t keep = 0;
    for (const Pair& pair : m_staticPairs) {
        if (!RefValid(pair.a) || !RefValid(pair.b)) {
            continue;
        }
        const ShapeSlot& a = m_shapes[pair.a.index];
        const ShapeSlot& b = m_shapes[pair.b.index];
        if ((a.dirty || b.dirty) && (!ShapesOverlap(a, b) || !Collide(a.layer, b.layer))) {
            PushPairEvent(m_overlapEnds, pair.a.index, pair.b.index);
            continue;
        }
        m_staticPairs[keep++] = pair;
    }
    m_staticPairs.resize(keep);

    for (const std::uint32_t d : m_dirtyShapes) {
        const ShapeSlot& s = m_shapes[d];
        if (!s.alive || !m_grid.Contains(d)) {
            continue;
        }
        ++m_stamp;
        m_placedCandidates.clear();
        m_grid.Query(s.aabb, [&](std::uint32_t k) {
            if (m_stamps[k] != m_stamp) {
                m_stamps[k] = m_stamp;
                m_placedCandidates.push_back(k);
            }
        });
        std::sort(m_placedCandidates.begin(), m_placedCandidates.end());
        for (const std::uint32_t k : m_placedCandidates) {
            const ShapeSlot& t = m_shapes[k];
            if (k == d || t.body == s.body || !(s.sensor || t.sensor) || !Collide(s.layer, t.layer)) {
                continue;
            }
            if (t.dirty && k < d) {
                continue;  // already seen from k's side
            }
            if (!AabbOverlap(s.aabb, t.aabb) || !ShapesOverlap(s, t)) {
                continue;
            }
            const bool known = std::any_of(m_staticPairs.begin(), m_staticPairs.end(), [&](const Pair& p) {
                return (p.a.index == d && p.b.index == k) || (p.a.index == k && p.b.index == d);
            });
            if (!known) {
                m_staticPairs.push_back({RefOf(std::min(d, k)), RefOf(std::max(d, k))});
                PushPairEvent(m_overlapBegins, d, k);
            }
        }
    }
}

ZB_STEP_INLINE bool World::TouchListHas(CircleState& state, std::uint32_t shapeIndex) const
{
    for (int i = 0; i < state.touchCount; ++i) {
        if (state.touching[i].index == shapeIndex && RefValid(state.touching[i])) {
            return true;
        }
    }
    return false;
}

// The pass that plans the balls' steps and each ball's step are a function each, every call in
// them inlined. On x86-64 with GCC each is compiled three times, for the baseline instruction set,
// x86-64-v3 (AVX2) and x86-64-v4 (AVX-512), and the loader picks the newest the machine runs:
// each saves about 5% of a step against the one before (measured side by side in one process).
// All give the same bits: none contracts multiplies and adds (the world's sources are built with
// -ffp-contract=off), and they do the same arithmetic in the same order. ZIMBAL_STEP_NO_CLONES
// builds the one the compiler's target gives (scripts/builds-agree.sh compares it with the clones).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define ZB_STEP_CAN_CLONE
#endif
#if defined(ZB_STEP_CAN_CLONE) && !defined(ZIMBAL_STEP_NO_CLONES)
#define ZB_STEP_CLONES [[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#else
#define ZB_STEP_CLONES
#endif

ZB_STEP_CLONES [[gnu::flatten]] void World::StepDynamicBodies(float dt)
{
    // A ball's step begins with a chain of work where each part waits for the one before: its new
    // velocity, the reach of its move, the cells under that, their list of shapes, the shapes
    // within reach. Worked out for every ball before any is stepped, in a pass without branches
    // that wait on it, the first parts of the balls' chains overlap one another; each step then
    // starts from its cells (about 12% less time per ball-step than starting each from its
    // velocity). The results are the same, bit for bit: a step reads no other body.
    if (m_plans.size() < m_dynamicBodies.size()) {
        m_plans.resize(m_dynamicBodies.size());
    }
    BodyPlan* const plans = m_plans.data();
    const ShapeSlot* const shapes = m_shapes.data();
    for (std::size_t i = 0; i < m_dynamicBodies.size(); ++i) {
        BodySlot& body = m_bodies[m_dynamicBodies[i]];
        const Vec2 v = NextVelocity(body, dt);
        body.velocity = v;
        const std::uint32_t s = body.firstShape;
        const bool ball = s != NONE && !shapes[s].isBox && shapes[s].nextInBody == NONE;
        plans[i].planned = ball;
        if (ball) {
            const ShapeSlot& c = shapes[s];
            SetReach(plans[i].reach, body.position + body.rot.Apply(c.circle.center), c.radius, v * dt);
            // From the reach as the plan holds it: given a local copy, GCC 12 packs its four floats
            // through integer registers and the stack, and the cells' vector load then waits on
            // those stores (12% of a whole step, measured).
            plans[i].cells = m_grid.RangeToQuery(plans[i].reach);
        }
    }
    for (std::size_t i = 0; i < m_dynamicBodies.size(); ++i) {
        StepDynamicBody(m_dynamicBodies[i], plans[i], dt);
    }
}

ZB_STEP_CLONES [[gnu::flatten]] void World::StepDynamicBody(std::uint32_t bodyIndex, const BodyPlan& plan, float dt)
{
    BodySlot& body = m_bodies[bodyIndex];
    Vec2 v = body.velocity;

    // The body's circles as the sweep needs them; their offsets from the body's origin stay the
    // same all step, as the body does not turn.
    std::uint32_t bodyMask = 0;
    bool sensors = false;
    // Whether some circle has contacts to settle: held from before, or met on the way.
    bool settle = false;
    m_sweptCircles.clear();
    m_touched.clear();
    const ShapeSlot* const shapes = m_shapes.data();
    for (std::uint32_t s = body.firstShape; s != NONE; s = shapes[s].nextInBody) {
        const ShapeSlot& c = shapes[s];
        if (!c.isBox) {
            bodyMask |= m_layerMasks[c.layer];
            m_steppedLayers |= 1u << c.layer;
            sensors = sensors || c.sensor;
            settle = settle || m_circleStates[s].touchCount != 0 || m_circleStates[s].overlapCount != 0;
            m_sweptCircles.push_back({s, c.layer, body.rot.Apply(c.circle.center), c.radius, c.sensor});
        }
    }
    if (m_sweptCircles.empty()) {
        body.position += v * dt;
    } else {
        // A body with no shape within reach, as most balls are most steps, moves straight on
        // without the sweep; one that holds nothing either skips the bookkeeping of contacts.
        if (plan.planned) {
            FilterCandidates(bodyMask, plan.reach, m_grid.QueryOnce(plan.cells));
        } else {
            GatherCandidates(bodyMask, body.position, v * dt);
        }
        if (m_candidateCount == 0) {
            body.position += v * dt;
        } else {
            m_sweptSensors = sensors;
            body.position = SweepCircles(bodyMask, body.position, v, dt);
            settle = true;
#ifndef NDEBUG
            // The last candidates cover where the sweep stopped: no solid one may hold a circle.
            for (const SweptCircle& c : m_sweptCircles) {
                for (const std::uint32_t k : Candidates()) {
                    const ShapeSlot& t = shapes[k];
                    assert(c.sensor || t.sensor || !Collide(c.layer, t.layer) ||
                           SeparationOf(body.position + c.offset, c.radius, t) >= -CONTACT_SKIN);
                }
            }
#endif
        }
    }
    body.velocity = v;
    for (std::uint32_t s = body.firstShape; s != NONE; s = shapes[s].nextInBody) {
        UpdateShapeGeometry(s);
    }
    if (settle) {
        for (const SweptCircle& c : m_sweptCircles) {
            FinishCircleContacts(c.shape);
        }
    }
}

ZB_STEP_INLINE Vec2 World::NextVelocity(BodySlot& body, float dt)
{
    // Gravity, forces, impulses, then drag (Box2D's order and damping formula).
    const float invMass = body.invMass;
    Vec2 v = body.velocity;
    v += (m_settings.gravity * body.gravityScale + body.force * invMass) * dt;
    v += body.impulse * invMass;
    if (body.drag > 0.0f) {
        v *= 1.0f / (1.0f + dt * body.drag);
    }
    body.force = {};
    body.impulse = {};
    return v;
}

ZB_STEP_INLINE Vec2 World::SweepCircles(std::uint32_t bodyMask, Vec2 position, Vec2& v, float dt)
{
    const bool pushed = PushOutOfShapes(position);
    float timeLeft = dt;
    for (int impact = 0; impact < MAX_IMPACTS && timeLeft > 0.0f; ++impact) {
        const Vec2 d = v * timeLeft;
        if (impact > 0 || pushed) {
            GatherCandidates(bodyMask, position, d, true);
        }
        if (m_candidateCount == 0) {
            position += d;
            break;
        }
        Impact first = FirstImpact(position, d);
        if (first.shape == NONE) {
            first.t = 1.0f;
        }
        assert(first.t >= 0.0f && first.t <= 1.0f);
        assert(first.shape == NONE || std::fabs(LengthSquared(first.normal) - 1.0f) < 1e-4f);
        // Overlap-only shapes met on the way to the impact (or along the whole move); none can be
        // met when neither the circles nor the candidates are overlap-only.
        const Vec2 part = d * first.t;
        if (first.sensorsNear || m_sweptSensors) {
            NoteShapesPassed(position, part);
        }
        position += part;
        if (first.shape == NONE) {
            break;
        }
        Bounce(first, position, v);
        position += first.normal * PLACE_OFFSET;
        timeLeft *= 1.0f - first.t;
    }
    return position;
}

ZB_STEP_INLINE void World::GatherCandidates(std::uint32_t bodyMask, Vec2 from, Vec2 move, bool again)
{
    // The grid shapes within reach of the straight path the circles have left. They are gathered
    // again after each impact for the reflected path: a ball bounces in about one step of three,
    // and one box around the path is much smaller than one around every direction a bounce could
    // send it. The reflected path mostly lies in the same cells, whose answer the grid then gives
    // again without looking up their list.
    const Aabb reach = ReachOf(from, move);
    FilterCandidates(bodyMask, reach, again ? m_grid.QueryOnceAgain(reach) : m_grid.QueryOnce(reach));
}

ZB_STEP_INLINE Aabb World::ReachOf(Vec2 from, Vec2 move) const
{
    Aabb reach = NO_REACH;
    for (const SweptCircle& c : m_sweptCircles) {
        GrowReach(reach, from + c.offset, c.radius, move);
    }
    return reach;
}

ZB_STEP_INLINE void World::FilterCandidates(std::uint32_t bodyMask, const Aabb& reach,
                                            const BroadGrid::Entries& entries)
{
    // Every entry is written and only those that pass are kept: whether a block passes is as good
    // as random to the branch predictor. Four entries are compared with the reach at once.
    if (m_candidates.size() < 4 * entries.quads.size()) {
        m_candidates.resize(4 * entries.quads.size());
    }
    std::uint32_t* const out = m_candidates.data();
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128 reachLowerX = _mm_set1_ps(reach.lower.x);
    const __m128 reachLowerY = _mm_set1_ps(reach.lower.y);
    const __m128 reachUpperX = _mm_set1_ps(reach.upper.x);
    const __m128 reachUpperY = _mm_set1_ps(reach.upper.y);
    const __m128i layers = _mm_set1_epi32(static_cast<int>(bodyMask));
#endif
    for (const BroadGrid::EntryQuad& q : entries.quads) {
#if defined(__SSE2__)
        __m128 inside = _mm_and_ps(_mm_cmple_ps(reachLowerX, _mm_loadu_ps(q.upperX)),
                                   _mm_cmple_ps(_mm_loadu_ps(q.lowerX), reachUpperX));
        inside = _mm_and_ps(inside, _mm_and_ps(_mm_cmple_ps(reachLowerY, _mm_loadu_ps(q.upperY)),
                                               _mm_cmple_ps(_mm_loadu_ps(q.lowerY), reachUpperY)));
        const __m128i tags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q.tag));
        const __m128i ignored = _mm_cmpeq_epi32(_mm_and_si128(tags, layers), _mm_setzero_si128());
        const auto passes =
            static_cast<std::uint32_t>(_mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(ignored), inside)));
#else
        std::uint32_t passes = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const bool pass = (q.tag[lane] & bodyMask) != 0 && reach.lower.x <= q.upperX[lane] &&
                              q.lowerX[lane] <= reach.upper.x && reach.lower.y <= q.upperY[lane] &&
                              q.lowerY[lane] <= reach.upper.y;
            passes |= static_cast<std::uint32_t>(pass) << lane;
        }
#endif
        // Each lane's proxy goes after the passing lanes before it: one that fails is written
        // where the next to pass overwrites it, or past the end. The four stores do not wait for
        // one another.
        const LanePlaces& places = LANE_PLACES[passes];
        out[count + places.before[0]] = q.proxy[0];
        out[count + places.before[1]] = q.proxy[1];
        out[count + places.before[2]] = q.proxy[2];
        out[count + places.before[3]] = q.proxy[3];
        count += places.passing;
    }
    m_candidateCount = count;
}

ZB_STEP_INLINE bool World::PushOutOfShapes(Vec2& position) const
{
    // A shape teleported onto the circle: the circle is pushed out before it moves.
    bool pushed = false;
    const ShapeSlot* const shapes = m_shapes.data();
    for (const SweptCircle& c : m_sweptCircles) {
        if (c.sensor) {
            continue;
        }
        for (const std::uint32_t k : Candidates()) {
            const ShapeSlot& t = shapes[k];
            if (t.sensor || !Collide(c.layer, t.layer)) {
                continue;
            }
            const Vec2 center = position + c.offset;
            // A circle clear of the shape's bounds cannot be inside it; that is nearly always so.
            if (!AabbOverlap(CircleAabb(center, c.radius), t.aabb)) {
                continue;
            }
            Vec2 normal;
            const float dist = t.isBox ? detail::BoxSignedDistance(center, t.world, normal)
                                       : Length(center - t.world.center) - t.radius;
            if (!t.isBox) {
                const Vec2 m = center - t.world.center;
                const float len = Length(m);
                normal = len > 0.0f ? m * (1.0f / len) : Vec2{0.0f, 1.0f};
            }
            if (dist < c.radius - CONTACT_SKIN) {
                position += normal * (c.radius + PLACE_OFFSET - dist);
                pushed = true;
            }
        }
    }
    return pushed;
}

ZB_STEP_INLINE World::Impact World::FirstImpact(Vec2 position, Vec2 move) const
{
    Impact first;
    bool sensorsNear = false;
    const ShapeSlot* const shapes = m_shapes.data();
    for (std::uint32_t i = 0; i < m_sweptCircles.size(); ++i) {
        const SweptCircle& c = m_sweptCircles[i];
        if (c.sensor) {
            continue;
        }
        const Vec2 center = position + c.offset;
        for (const std::uint32_t k : Candidates()) {
            const ShapeSlot& t = shapes[k];
            if (t.sensor) {
                sensorsNear = true;
                continue;
            }
            if (!Collide(c.layer, t.layer)) {
                continue;
            }
            SweepHit hit;
            const bool met = t.isBox ? detail::SweepCircleBox(center, c.radius, move, t.world, hit)
                                     : detail::SweepCircleCircle(center, c.radius, move, t.world.center, t.radius, hit);
            if (met && hit.t < first.t) {
                first = {hit.t, k, i, hit.normal};
            }
        }
    }
    first.sensorsNear = sensorsNear;
    return first;
}

ZB_STEP_INLINE void World::NoteShapesPassed(Vec2 position, Vec2 move)
{
    const ShapeSlot* const shapes = m_shapes.data();
    for (const SweptCircle& c : m_sweptCircles) {
        const std::uint32_t s = c.shape;
        const Vec2 center = position + c.offset;
        for (const std::uint32_t k : Candidates()) {
            const ShapeSlot& t = shapes[k];
            if (!(c.sensor || t.sensor) || !Collide(c.layer, t.layer)) {
                continue;
            }
            const bool seen = std::any_of(m_touched.begin(), m_touched.end(),
                                          [&](const auto& e) { return e.first == s && e.second == k; });
            if (seen) {
                continue;
            }
            const bool met = t.isBox ? detail::SegmentTouchesBox(center, c.radius, move, t.world)
                                     : detail::SegmentTouchesCircle(center, c.radius, move, t.world.center, t.radius);
            if (met) {
                m_touched.emplace_back(s, k);
            }
        }
    }
}

ZB_STEP_INLINE void World::Bounce(const Impact& impact, Vec2 position, Vec2& v)
{
    // Reflected by the pair's restitution, the sliding reduced by friction.
    const SweptCircle& swept = m_sweptCircles[impact.circle];
    const std::uint32_t circle = swept.shape;
    const ShapeSlot& c = m_shapes[circle];
    const ShapeSlot& t = m_shapes[impact.shape];
    const BodySlot& other = m_bodies[t.body];
    const Vec2 otherVelocity = other.type == BodyType::KINEMATIC ? other.velocity : Vec2{};
    const Vec2 n = impact.normal;
    const Vec2 center = position + swept.offset;
    const float vn = Dot(v, n);
    if (vn >= 0.0f) {
        return;
    }
    const float e = std::max(c.restitution, t.restitution);
    // The root only for a pair with friction: it is positive exactly when its square is.
    const float frictionSquared = c.friction * t.friction;
    Vec2 vt = v - n * vn;
    if (frictionSquared > 0.0f) {
        const float mu = std::sqrt(frictionSquared);
        const float vtLen = Length(vt);
        if (vtLen > 0.0f) {
            const float slowed = std::min(vtLen, mu * -(1.0f + e) * vn);
            vt *= (vtLen - slowed) / vtLen;
        }
    }
    const Vec2 before = v;
    v = vt - n * (e * vn);

    CircleState& state = m_circleStates[circle];
    // Shapes left behind since their impact no longer count as touching.
    int keep = 0;
    for (int i = 0; i < state.touchCount; ++i) {
        const ShapeRef ref = state.touching[i];
        if (RefValid(ref) &&
            (ref.index == impact.shape || SeparationOf(center, c.radius, m_shapes[ref.index]) <= CONTACT_MARGIN)) {
            state.touching[keep++] = ref;
        }
    }
    state.touchCount = static_cast<std::uint8_t>(keep);
    if (!TouchListHas(state, impact.shape)) {
        if (state.touchCount == MAX_TOUCHING) {
            std::copy(state.touching + 1, state.touching + MAX_TOUCHING, state.touching);
            --state.touchCount;
        }
        state.touching[state.touchCount++] = RefOf(impact.shape);
        assert(state.touchCount <= MAX_TOUCHING);
        m_contactBegins.push_back(
            {ShapeIdOf(circle), ShapeIdOf(impact.shape), center - n * c.radius, n, before - otherVelocity});
    }
}

ZB_STEP_INLINE void World::FinishCircleContacts(std::uint32_t circleIndex)
{
    const ShapeSlot& c = m_shapes[circleIndex];
    CircleState& state = m_circleStates[circleIndex];
    if (state.touchCount == 0 && state.overlapCount == 0 && m_touched.empty()) {
        return;  // a ball in the open: nothing held, nothing met
    }
    // Read a float at a time: its two floats were stored a moment ago, and a read of both at once
    // would wait for those stores (clang copies a Vec2 as one 8-byte value).
    const Vec2 center{c.world.center.x, c.world.center.y};

    int keep = 0;
    for (int i = 0; i < state.touchCount; ++i) {
        const ShapeRef ref = state.touching[i];
        if (RefValid(ref) && SeparationOf(center, c.radius, m_shapes[ref.index]) <= CONTACT_MARGIN) {
            state.touching[keep++] = ref;
        }
    }
    state.touchCount = static_cast<std::uint8_t>(keep);

    const auto sensorFirst = [&](std::uint32_t other, auto push) {
        if (c.sensor) {
            push(circleIndex, other);
        } else {
            push(other, circleIndex);
        }
    };
    const auto begin = [&](std::uint32_t a, std::uint32_t b) { PushOverlapBegin(a, b); };
    const auto end = [&](std::uint32_t a, std::uint32_t b) { PushOverlapEnd(a, b); };

    // Overlaps held before this step: kept while they last.
    ShapeRef held[MAX_OVERLAPPING];
    const int heldCount = state.overlapCount;
    std::copy(state.overlapping, state.overlapping + heldCount, held);
    int count = 0;
    for (int i = 0; i < heldCount; ++i) {
        const ShapeRef ref = held[i];
        if (!RefValid(ref)) {
            continue;
        }
        const ShapeSlot& other = m_shapes[ref.index];
        if (Collide(c.layer, other.layer) && CircleOverlapsShape(center, c.radius, other)) {
            state.overlapping[count++] = ref;
        } else {
            sensorFirst(ref.index, end);
        }
    }
    // Shapes met on the way: a begin for each new one, and its end at once if the circle went
    // through it within the step.
    for (const auto& touched : m_touched) {
        if (touched.first != circleIndex) {
            continue;
        }
        const std::uint32_t other = touched.second;  // a plain local: lambdas below capture it
        const bool wasHeld = std::any_of(
            held, held + heldCount, [&, other = other](const ShapeRef& r) { return r.index == other && RefValid(r); });
        if (wasHeld) {
            continue;
        }
        sensorFirst(other, begin);
        if (CircleOverlapsShape(center, c.radius, m_shapes[other]) && count < MAX_OVERLAPPING) {
            state.overlapping[count++] = RefOf(other);
        } else {
            sensorFirst(other, end);
        }
    }
    state.overlapCount = static_cast<std::uint8_t>(count);
    assert(state.touchCount <= MAX_TOUCHING && state.overlapCount <= MAX_OVERLAPPING);
}

void World::FindOverlapsOfPlacedShapes()
{
    if (m_dirtyShapes.empty()) {
        return;
    }
    bool anyDynamicSensor = false;
    for (const std::uint32_t b : m_dynamicBodies) {
        for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            anyDynamicSensor = anyDynamicSensor || (m_shapes[s].sensor && !m_shapes[s].isBox);
        }
        if (anyDynamicSensor) {
            break;
        }
    }
    for (const std::uint32_t d : m_dirtyShapes) {
        ShapeSlot& placed = m_shapes[d];
        placed.dirty = false;
        if (!placed.alive || !m_grid.Contains(d) || (!placed.sensor && !anyDynamicSensor)) {
            continue;
        }
        for (const std::uint32_t b : m_dynamicBodies) {
            for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
                const ShapeSlot& c = m_shapes[s];
                if (c.isBox || !(c.sensor || placed.sensor) || !Collide(c.layer, placed.layer) ||
                    !AabbOverlap(c.aabb, placed.aabb) || !CircleOverlapsShape(c.world.center, c.radius, placed)) {
                    continue;
                }
                CircleState& state = m_circleStates[s];
                const bool held = std::any_of(state.overlapping, state.overlapping + state.overlapCount,
                                              [&](const ShapeRef& r) { return r.index == d && RefValid(r); });
                if (held || state.overlapCount == MAX_OVERLAPPING) {
                    continue;
                }
                state.overlapping[state.overlapCount++] = RefOf(d);
                if (c.sensor) {
                    PushOverlapBegin(s, d);
                } else {
                    PushOverlapBegin(d, s);
                }
            }
        }
    }
    m_dirtyShapes.clear();
}

void World::CollideDynamicCircles(bool stepped)
{
    // Only circles whose layer collides with a layer some dynamic circle is on can pair at all;
    // balls on a layer that ignores itself never get this far. The bodies' steps have just
    // walked those circles.
    std::uint32_t dynamicLayers = m_steppedLayers;
    for (std::size_t i = 0; !stepped && i < m_dynamicBodies.size(); ++i) {
        for (std::uint32_t s = m_bodies[m_dynamicBodies[i]].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            if (!m_shapes[s].isBox) {
                dynamicLayers |= 1u << m_shapes[s].layer;
            }
        }
    }
    // With no layer pairing at all (a volley of balls alone) the second walk over the bodies is
    // saved.
    bool anyPairing = false;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        anyPairing = anyPairing || (((dynamicLayers >> layer) & 1u) != 0 && (m_layerMasks[layer] & dynamicLayers) != 0);
    }
    m_dynamicCircles.clear();
    for (std::size_t i = 0; anyPairing && i < m_dynamicBodies.size(); ++i) {
        for (std::uint32_t s = m_bodies[m_dynamicBodies[i]].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            if (!m_shapes[s].isBox && (m_layerMasks[m_shapes[s].layer] & dynamicLayers) != 0) {
                m_dynamicCircles.push_back(s);
            }
        }
    }
    m_newDynamicPairs.clear();
    if (m_dynamicCircles.size() >= 2) {
        std::sort(m_dynamicCircles.begin(), m_dynamicCircles.end(), [&](std::uint32_t a, std::uint32_t b) {
            const float ax = m_shapes[a].aabb.lower.x;
            const float bx = m_shapes[b].aabb.lower.x;
            return ax < bx || (ax == bx && a < b);
        });
        const auto findOld = [&](std::uint32_t a, std::uint32_t b) {
            const auto it =
                std::lower_bound(m_dynamicPairs.begin(), m_dynamicPairs.end(), std::pair{a, b},
                                 [](const Pair& p, const std::pair<std::uint32_t, std::uint32_t>& key) {
                                     return p.a.index < key.first || (p.a.index == key.first && p.b.index < key.second);
                                 });
            return it != m_dynamicPairs.end() && it->a.index == a && it->b.index == b && RefValid(it->a) &&
                   RefValid(it->b) && it->a.serial == m_shapes[a].serial && it->b.serial == m_shapes[b].serial;
        };
        for (std::size_t i = 0; i < m_dynamicCircles.size(); ++i) {
            const std::uint32_t ia = m_dynamicCircles[i];
            for (std::size_t j = i + 1; j < m_dynamicCircles.size(); ++j) {
                const std::uint32_t ib = m_dynamicCircles[j];
                if (m_shapes[ib].aabb.lower.x > m_shapes[ia].aabb.upper.x) {
                    break;
                }
                const std::uint32_t a = std::min(ia, ib);
                const std::uint32_t b = std::max(ia, ib);
                ShapeSlot& sa = m_shapes[a];
                ShapeSlot& sb = m_shapes[b];
                if (sa.body == sb.body || !Collide(sa.layer, sb.layer) || !AabbOverlap(sa.aabb, sb.aabb) ||
                    !OverlapCircleCircle(sa.world.center, sa.radius, sb.world.center, sb.radius)) {
                    continue;
                }
                m_newDynamicPairs.push_back({RefOf(a), RefOf(b)});
                const bool known = findOld(a, b);
                if (sa.sensor || sb.sensor) {
                    if (!known) {
                        PushPairEvent(m_overlapBegins, a, b);
                    }
                    continue;
                }
                // Two solid circles: an impulse along the line of centres, and the overlap split
                // by inverse mass. Discrete, unlike the sweep against the field.
                BodySlot& ba = m_bodies[sa.body];
                BodySlot& bb = m_bodies[sb.body];
                const Vec2 between = sa.world.center - sb.world.center;
                const float dist = Length(between);
                const Vec2 n = dist > 0.0f ? between * (1.0f / dist) : Vec2{0.0f, 1.0f};
                const float invA = 1.0f / ba.mass;
                const float invB = 1.0f / bb.mass;
                const Vec2 relative = ba.velocity - bb.velocity;
                const float vn = Dot(relative, n);
                if (vn < 0.0f) {
                    const float e = std::max(sa.restitution, sb.restitution);
                    const float j = -(1.0f + e) * vn / (invA + invB);
                    ba.velocity += n * (j * invA);
                    bb.velocity -= n * (j * invB);
                }
                const float depth = sa.radius + sb.radius - dist;
                ba.position += n * (depth * invA / (invA + invB));
                bb.position -= n * (depth * invB / (invA + invB));
                UpdateBodyShapes(sa.body);
                UpdateBodyShapes(sb.body);
                if (!known) {
                    m_contactBegins.push_back(
                        {ShapeIdOf(a), ShapeIdOf(b), sb.world.center + n * sb.radius, n, relative});
                }
            }
        }
        std::sort(m_newDynamicPairs.begin(), m_newDynamicPairs.end(), [](const Pair& p, const Pair& q) {
            return p.a.index < q.a.index || (p.a.index == q.a.index && p.b.index < q.b.index);
        });
    }
    // Overlaps between dynamic shapes that ended.
    for (const Pair& old : m_dynamicPairs) {
        if (!RefValid(old.a) || !RefValid(old.b) || !(m_shapes[old.a.index].sensor || m_shapes[old.b.index].sensor)) {
            continue;
        }
        const bool still = std::binary_search(
            m_newDynamicPairs.begin(), m_newDynamicPairs.end(), old, [](const Pair& p, const Pair& q) {
                return p.a.index < q.a.index || (p.a.index == q.a.index && p.b.index < q.b.index);
            });
        if (!still) {
            PushPairEvent(m_overlapEnds, old.a.index, old.b.index);
        }
    }
    std::swap(m_dynamicPairs, m_newDynamicPairs);
}

}  // namespace zb::physics
