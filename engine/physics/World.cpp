#include "engine/physics/World.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zb::physics {

namespace {

// Impacts one circle may have in one step. A fast ball in a narrow gap needs a few; beyond this
// the circle waits where it is for the rest of the step rather than risk a tunnel.
constexpr int MAX_IMPACTS = 16;
// A circle stays "touching" a shape (so a new impact with it is not a new contact) while it is
// within this many units of it.
constexpr float CONTACT_MARGIN = 0.5f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool ValidCircle(const Circle& c) { return Finite(c.center) && Finite(c.radius) && c.radius > 0.0f; }
bool ValidBox(const Box& b)
{
    return Finite(b.center) && Finite(b.halfExtents) && Finite(b.angle) && b.halfExtents.x > 0.0f &&
           b.halfExtents.y > 0.0f;
}

bool AabbOverlap(const Aabb& a, const Aabb& b)
{
    return a.lower.x <= b.upper.x && b.lower.x <= a.upper.x && a.lower.y <= b.upper.y && b.lower.y <= a.upper.y;
}

Aabb CircleAabb(Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

}  // namespace

World::World(const WorldSettings& settings) : m_settings(settings), m_grid(settings.cellSize)
{
    std::fill(std::begin(m_layerMasks), std::end(m_layerMasks), ALL_LAYERS);
}

// ---- Settings -----------------------------------------------------------------------------------

void World::SetGravity(Vec2 gravity)
{
    if (Finite(gravity)) {
        m_settings.gravity = gravity;
    }
}

Vec2 World::GetGravity() const { return m_settings.gravity; }

void World::SetLayerCollision(std::uint32_t a, std::uint32_t b, bool collide)
{
    if (a >= LAYER_COUNT || b >= LAYER_COUNT) {
        return;
    }
    if (collide) {
        m_layerMasks[a] |= 1u << b;
        m_layerMasks[b] |= 1u << a;
    } else {
        m_layerMasks[a] &= ~(1u << b);
        m_layerMasks[b] &= ~(1u << a);
    }
}

bool World::GetLayerCollision(std::uint32_t a, std::uint32_t b) const
{
    return a < LAYER_COUNT && b < LAYER_COUNT && Collide(a, b);
}

// ---- Ids ----------------------------------------------------------------------------------------

World::BodySlot* World::Find(BodyId id)
{
    if (id.index1 == 0 || id.index1 > m_bodies.size()) {
        return nullptr;
    }
    BodySlot& slot = m_bodies[id.index1 - 1];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

const World::BodySlot* World::Find(BodyId id) const { return const_cast<World*>(this)->Find(id); }

World::ShapeSlot* World::Find(ShapeId id)
{
    if (id.index1 == 0 || id.index1 > m_shapes.size()) {
        return nullptr;
    }
    ShapeSlot& slot = m_shapes[id.index1 - 1];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

const World::ShapeSlot* World::Find(ShapeId id) const { return const_cast<World*>(this)->Find(id); }

BodyId World::IdOf(std::uint32_t bodyIndex) const { return {bodyIndex + 1, m_bodies[bodyIndex].generation}; }

ShapeId World::ShapeIdOf(std::uint32_t shapeIndex) const { return {shapeIndex + 1, m_shapes[shapeIndex].generation}; }

bool World::IsValid(BodyId body) const { return Find(body) != nullptr; }

bool World::IsValid(ShapeId shape) const { return Find(shape) != nullptr; }

World::ShapeRef World::RefOf(std::uint32_t shapeIndex) const { return {shapeIndex, m_shapes[shapeIndex].serial}; }

bool World::RefValid(const ShapeRef& ref) const
{
    // The serial changes on every create, destroy, enable and disable, so equality means the
    // shape is the same, alive and enabled since the reference was taken.
    return ref.index < m_shapes.size() && m_shapes[ref.index].alive && m_shapes[ref.index].serial == ref.serial;
}

bool World::InGrid(const BodySlot& body) const { return body.enabled && body.type != BodyType::DYNAMIC; }

// ---- Bodies -------------------------------------------------------------------------------------

BodyId World::CreateBody(const BodyDef& def)
{
    std::uint32_t index;
    if (m_freeBody != NONE) {
        index = m_freeBody;
        m_freeBody = m_bodies[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(m_bodies.size());
        m_bodies.emplace_back();
    }
    BodySlot& body = m_bodies[index];
    const std::uint32_t generation = body.generation + 1;
    body = BodySlot{};
    body.generation = generation;
    body.alive = true;
    body.enabled = def.enabled;
    body.type = def.type;
    body.position = Finite(def.position) ? def.position : Vec2{};
    body.angle = Finite(def.angle) ? def.angle : 0.0f;
    body.rot = Rot::FromAngle(body.angle);
    body.velocity = Finite(def.linearVelocity) ? def.linearVelocity : Vec2{};
    body.gravityScale = Finite(def.gravityScale) ? def.gravityScale : 1.0f;
    body.drag = Finite(def.linearDrag) && def.linearDrag > 0.0f ? def.linearDrag : 0.0f;
    body.mass = Finite(def.mass) && def.mass > 0.0f ? def.mass : 1.0f;
    body.userData = def.userData;
    ++m_bodyCount;
    if (body.type == BodyType::DYNAMIC) {
        MarkDynamicListDirty();
    }
    return IdOf(index);
}

void World::DestroyBody(BodyId id)
{
    BodySlot* body = Find(id);
    if (body == nullptr) {
        return;
    }
    while (body->firstShape != NONE) {
        DestroyShape(ShapeIdOf(body->firstShape));
    }
    const std::uint32_t index = id.index1 - 1;
    body->alive = false;
    body->nextFree = m_freeBody;
    m_freeBody = index;
    --m_bodyCount;
    MarkDynamicListDirty();
}

BodyType World::GetType(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->type : BodyType::STATIC;
}

void World::SetType(BodyId id, BodyType type)
{
    BodySlot* body = Find(id);
    if (body == nullptr || body->type == type) {
        return;
    }
    // The shapes leave and rejoin as if created again: their overlaps start afresh.
    const bool enabled = body->enabled;
    if (enabled) {
        for (std::uint32_t s = body->firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            DetachShape(s);
        }
    }
    body->type = type;
    body->force = {};
    body->impulse = {};
    if (enabled) {
        for (std::uint32_t s = body->firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            AttachShape(s);
        }
    }
    MarkDynamicListDirty();
}

void World::SetTransform(BodyId id, Vec2 position, float angleRadians)
{
    BodySlot* body = Find(id);
    if (body == nullptr || !Finite(position) || !Finite(angleRadians)) {
        return;
    }
    body->position = position;
    if (angleRadians != body->angle) {
        body->angle = angleRadians;
        body->rot = Rot::FromAngle(angleRadians);
    }
    if (body->enabled) {
        UpdateBodyShapes(id.index1 - 1);
    }
}

Vec2 World::GetPosition(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->position : Vec2{};
}

float World::GetAngle(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->angle : 0.0f;
}

void World::SetLinearVelocity(BodyId id, Vec2 velocity)
{
    BodySlot* body = Find(id);
    if (body != nullptr && Finite(velocity)) {
        body->velocity = velocity;
    }
}

Vec2 World::GetLinearVelocity(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->velocity : Vec2{};
}

void World::AddForce(BodyId id, Vec2 force, ForceMode mode)
{
    BodySlot* body = Find(id);
    if (body == nullptr || body->type != BodyType::DYNAMIC || !Finite(force)) {
        return;
    }
    if (mode == ForceMode::FORCE) {
        body->force += force;
    } else {
        body->impulse += force;
    }
}

void World::SetGravityScale(BodyId id, float scale)
{
    BodySlot* body = Find(id);
    if (body != nullptr && Finite(scale)) {
        body->gravityScale = scale;
    }
}

float World::GetGravityScale(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->gravityScale : 0.0f;
}

void World::SetLinearDrag(BodyId id, float drag)
{
    BodySlot* body = Find(id);
    if (body != nullptr && Finite(drag) && drag >= 0.0f) {
        body->drag = drag;
    }
}

float World::GetLinearDrag(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->drag : 0.0f;
}

void World::SetMass(BodyId id, float mass)
{
    BodySlot* body = Find(id);
    if (body != nullptr && Finite(mass) && mass > 0.0f) {
        body->mass = mass;
    }
}

float World::GetMass(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->mass : 0.0f;
}

void World::SetEnabled(BodyId id, bool enabled)
{
    BodySlot* body = Find(id);
    if (body == nullptr || body->enabled == enabled) {
        return;
    }
    if (!enabled) {
        for (std::uint32_t s = body->firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            DetachShape(s);
        }
    }
    body->enabled = enabled;
    if (enabled) {
        for (std::uint32_t s = body->firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            AttachShape(s);
        }
    }
    if (body->type == BodyType::DYNAMIC) {
        MarkDynamicListDirty();
    }
}

bool World::IsEnabled(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr && body->enabled;
}

void World::SetUserData(BodyId id, std::uint64_t data)
{
    if (BodySlot* body = Find(id)) {
        body->userData = data;
    }
}

std::uint64_t World::GetUserData(BodyId id) const
{
    const BodySlot* body = Find(id);
    return body != nullptr ? body->userData : 0;
}

std::size_t World::BodyCount() const { return m_bodyCount; }

std::size_t World::ShapeCount() const { return m_shapeCount; }

void World::RebuildDynamicList() const
{
    m_dynamicBodies.clear();
    for (std::uint32_t i = 0; i < m_bodies.size(); ++i) {
        const BodySlot& body = m_bodies[i];
        if (body.alive && body.enabled && body.type == BodyType::DYNAMIC) {
            m_dynamicBodies.push_back(i);
        }
    }
    m_dynamicListDirty = false;
}

// ---- Shapes -------------------------------------------------------------------------------------

ShapeId World::CreateCircleShape(BodyId body, const ShapeDef& def, const Circle& circle)
{
    if (!ValidCircle(circle)) {
        return {};
    }
    return CreateShape(body, def, false, circle, Box{});
}

ShapeId World::CreateBoxShape(BodyId body, const ShapeDef& def, const Box& box)
{
    if (!ValidBox(box)) {
        return {};
    }
    return CreateShape(body, def, true, Circle{}, box);
}

ShapeId World::CreateShape(BodyId bodyId, const ShapeDef& def, bool isBox, const Circle& circle, const Box& box)
{
    BodySlot* body = Find(bodyId);
    if (body == nullptr) {
        return {};
    }
    std::uint32_t index;
    if (m_freeShape != NONE) {
        index = m_freeShape;
        m_freeShape = m_shapes[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(m_shapes.size());
        m_shapes.emplace_back();
        m_circleStates.emplace_back();
        m_stamps.push_back(0);
    }
    ShapeSlot& shape = m_shapes[index];
    const std::uint32_t generation = shape.generation + 1;
    shape = ShapeSlot{};
    shape.generation = generation;
    shape.alive = true;
    shape.isBox = isBox;
    shape.sensor = def.sensor;
    shape.layer = def.layer < LAYER_COUNT ? def.layer : 0;
    shape.restitution = Finite(def.restitution) ? std::clamp(def.restitution, 0.0f, 1.0f) : 0.0f;
    shape.friction = Finite(def.friction) && def.friction > 0.0f ? def.friction : 0.0f;
    shape.userData = def.userData;
    shape.body = bodyId.index1 - 1;
    shape.circle = circle;
    shape.box = box;
    shape.localRot = Rot::FromAngle(box.angle);
    shape.serial = m_nextSerial++;
    // Appended at the end of the body's list, so a body's shapes are met in creation order.
    if (body->firstShape == NONE) {
        body->firstShape = index;
    } else {
        std::uint32_t last = body->firstShape;
        while (m_shapes[last].nextInBody != NONE) {
            last = m_shapes[last].nextInBody;
        }
        m_shapes[last].nextInBody = index;
    }
    ++m_shapeCount;
    if (body->enabled) {
        AttachShape(index);
    }
    return ShapeIdOf(index);
}

void World::DestroyShape(ShapeId id)
{
    ShapeSlot* shape = Find(id);
    if (shape == nullptr) {
        return;
    }
    const std::uint32_t index = id.index1 - 1;
    BodySlot& body = m_bodies[shape->body];
    if (body.enabled) {
        DetachShape(index);
    }
    if (body.firstShape == index) {
        body.firstShape = shape->nextInBody;
    } else {
        for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            if (m_shapes[s].nextInBody == index) {
                m_shapes[s].nextInBody = shape->nextInBody;
                break;
            }
        }
    }
    shape->alive = false;
    shape->serial = m_nextSerial++;
    shape->nextFree = m_freeShape;
    m_freeShape = index;
    --m_shapeCount;
}

void World::AttachShape(std::uint32_t index)
{
    ShapeSlot& shape = m_shapes[index];
    shape.serial = m_nextSerial++;
    m_circleStates[index] = CircleState{};
    UpdateShapeGeometry(index);
    if (InGrid(m_bodies[shape.body])) {
        m_grid.Insert(index, shape.aabb);
    }
    if (!shape.dirty) {
        shape.dirty = true;
        m_dirtyShapes.push_back(index);
    }
}

void World::DetachShape(std::uint32_t index)
{
    ShapeSlot& shape = m_shapes[index];
    m_grid.Remove(index);
    shape.serial = m_nextSerial++;
    m_circleStates[index] = CircleState{};
    // Pairs with this shape end without events; the stale serial retires any other reference.
    std::erase_if(m_staticPairs, [index](const Pair& p) { return p.a.index == index || p.b.index == index; });
}

void World::UpdateShapeGeometry(std::uint32_t index)
{
    ShapeSlot& shape = m_shapes[index];
    const BodySlot& body = m_bodies[shape.body];
    if (shape.isBox) {
        shape.world.center = body.position + body.rot.Apply(shape.box.center);
        shape.world.rot = body.rot * shape.localRot;
        shape.world.half = shape.box.halfExtents;
        shape.radius = 0.0f;
        shape.aabb = BoxAabb(shape.world);
    } else {
        shape.world.center = body.position + body.rot.Apply(shape.circle.center);
        shape.world.rot = body.rot;
        shape.world.half = {};
        shape.radius = shape.circle.radius;
        shape.aabb = CircleAabb(shape.world.center, shape.radius);
    }
}

void World::UpdateBodyShapes(std::uint32_t bodyIndex)
{
    const BodySlot& body = m_bodies[bodyIndex];
    const bool inGrid = InGrid(body);
    for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
        UpdateShapeGeometry(s);
        if (inGrid) {
            m_grid.Move(s, m_shapes[s].aabb);
            if (!m_shapes[s].dirty) {
                m_shapes[s].dirty = true;
                m_dirtyShapes.push_back(s);
            }
        }
    }
}

BodyId World::GetBody(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr ? IdOf(shape->body) : BodyId{};
}

bool World::IsBox(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr && shape->isBox;
}

bool World::SetBox(ShapeId id, const Box& box)
{
    ShapeSlot* shape = Find(id);
    if (shape == nullptr || !shape->isBox || !ValidBox(box)) {
        return false;
    }
    shape->box = box;
    shape->localRot = Rot::FromAngle(box.angle);
    if (m_bodies[shape->body].enabled) {
        UpdateBodyShapes(shape->body);
    }
    return true;
}

bool World::SetCircle(ShapeId id, const Circle& circle)
{
    ShapeSlot* shape = Find(id);
    if (shape == nullptr || shape->isBox || !ValidCircle(circle)) {
        return false;
    }
    shape->circle = circle;
    if (m_bodies[shape->body].enabled) {
        UpdateBodyShapes(shape->body);
    }
    return true;
}

Box World::GetBox(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr && shape->isBox ? shape->box : Box{};
}

Circle World::GetCircle(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr && !shape->isBox ? shape->circle : Circle{};
}

void World::SetSensor(ShapeId id, bool sensor)
{
    ShapeSlot* shape = Find(id);
    if (shape == nullptr || shape->sensor == sensor) {
        return;
    }
    const bool enabled = m_bodies[shape->body].enabled;
    const std::uint32_t index = id.index1 - 1;
    if (enabled) {
        DetachShape(index);
    }
    shape->sensor = sensor;
    if (enabled) {
        AttachShape(index);
    }
}

bool World::IsSensor(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr && shape->sensor;
}

void World::SetLayer(ShapeId id, std::uint32_t layer)
{
    ShapeSlot* shape = Find(id);
    if (shape == nullptr || layer >= LAYER_COUNT) {
        return;
    }
    shape->layer = layer;
}

std::uint32_t World::GetLayer(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr ? shape->layer : 0;
}

void World::SetRestitution(ShapeId id, float restitution)
{
    ShapeSlot* shape = Find(id);
    if (shape != nullptr && Finite(restitution)) {
        shape->restitution = std::clamp(restitution, 0.0f, 1.0f);
    }
}

float World::GetRestitution(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr ? shape->restitution : 0.0f;
}

void World::SetFriction(ShapeId id, float friction)
{
    ShapeSlot* shape = Find(id);
    if (shape != nullptr && Finite(friction) && friction >= 0.0f) {
        shape->friction = friction;
    }
}

float World::GetFriction(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr ? shape->friction : 0.0f;
}

void World::SetShapeUserData(ShapeId id, std::uint64_t data)
{
    if (ShapeSlot* shape = Find(id)) {
        shape->userData = data;
    }
}

std::uint64_t World::GetShapeUserData(ShapeId id) const
{
    const ShapeSlot* shape = Find(id);
    return shape != nullptr ? shape->userData : 0;
}

// ---- Geometry helpers ---------------------------------------------------------------------------

bool World::ShapesOverlap(const ShapeSlot& a, const ShapeSlot& b) const
{
    if (a.isBox && b.isBox) {
        return OverlapBoxBox(a.world, b.world);
    }
    if (a.isBox) {
        return OverlapCircleBox(b.world.center, b.radius, a.world);
    }
    return CircleOverlapsShape(a.world.center, a.radius, b);
}

bool World::CircleOverlapsShape(Vec2 center, float radius, const ShapeSlot& other) const
{
    if (other.isBox) {
        return OverlapCircleBox(center, radius, other.world);
    }
    return OverlapCircleCircle(center, radius, other.world.center, other.radius);
}

float World::SeparationOf(Vec2 center, float radius, const ShapeSlot& other) const
{
    if (other.isBox) {
        Vec2 normal;
        return BoxSignedDistance(center, other.world, normal) - radius;
    }
    return Length(center - other.world.center) - other.radius - radius;
}

void World::PushPairEvent(std::vector<OverlapEvent>& events, std::uint32_t a, std::uint32_t b)
{
    const bool aFirst = m_shapes[a].sensor && (!m_shapes[b].sensor || a < b);
    events.push_back(aFirst ? OverlapEvent{ShapeIdOf(a), ShapeIdOf(b)} : OverlapEvent{ShapeIdOf(b), ShapeIdOf(a)});
}

void World::PushOverlapBegin(std::uint32_t sensorIndex, std::uint32_t otherIndex)
{
    m_overlapBegins.push_back({ShapeIdOf(sensorIndex), ShapeIdOf(otherIndex)});
}

void World::PushOverlapEnd(std::uint32_t sensorIndex, std::uint32_t otherIndex)
{
    m_overlapEnds.push_back({ShapeIdOf(sensorIndex), ShapeIdOf(otherIndex)});
}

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
        for (std::uint32_t i = 0; i < m_bodies.size(); ++i) {
            BodySlot& body = m_bodies[i];
            if (body.alive && body.enabled && body.type == BodyType::KINEMATIC &&
                (body.velocity.x != 0.0f || body.velocity.y != 0.0f)) {
                body.position += body.velocity * dt;
                UpdateBodyShapes(i);
            }
        }
    }
    UpdateStaticOverlaps();
    if (dt > 0.0f) {
        for (const std::uint32_t b : m_dynamicBodies) {
            StepDynamicBody(b, dt);
        }
    }
    FindOverlapsOfPlacedShapes();
    CollideDynamicCircles();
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
        m_candidates.clear();
        m_grid.Query(s.aabb, [&](std::uint32_t k) {
            if (m_stamps[k] != m_stamp) {
                m_stamps[k] = m_stamp;
                m_candidates.push_back(k);
            }
        });
        std::sort(m_candidates.begin(), m_candidates.end());
        for (const std::uint32_t k : m_candidates) {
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

bool World::TouchListHas(CircleState& state, std::uint32_t shapeIndex) const
{
    for (int i = 0; i < state.touchCount; ++i) {
        if (state.touching[i].index == shapeIndex && RefValid(state.touching[i])) {
            return true;
        }
    }
    return false;
}

void World::StepDynamicBody(std::uint32_t bodyIndex, float dt)
{
    BodySlot& body = m_bodies[bodyIndex];

    // Velocity: gravity, forces, impulses, then drag (Box2D's order and damping formula).
    const float invMass = 1.0f / body.mass;
    Vec2 v = body.velocity;
    v += (m_settings.gravity * body.gravityScale + body.force * invMass) * dt;
    v += body.impulse * invMass;
    if (body.drag > 0.0f) {
        v *= 1.0f / (1.0f + dt * body.drag);
    }
    body.force = {};
    body.impulse = {};

    std::uint32_t bodyMask = 0;
    bool anyCircle = false;
    for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
        if (!m_shapes[s].isBox) {
            anyCircle = true;
            bodyMask |= m_layerMasks[m_shapes[s].layer];
        }
    }
    // Candidates: the grid shapes within reach of the straight path the circles have left. They
    // are gathered again after each impact for the reflected path: a ball bounces in about one
    // step of three, and one box around the path is much smaller than one around every direction
    // a bounce could send it.
    const auto gather = [&](Vec2 from, Vec2 move) {
        Aabb reach{{INFINITE_DISTANCE, INFINITE_DISTANCE}, {-INFINITE_DISTANCE, -INFINITE_DISTANCE}};
        for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            const ShapeSlot& c = m_shapes[s];
            if (c.isBox) {
                continue;
            }
            const Vec2 center = from + body.rot.Apply(c.circle.center);
            const float grow = c.radius + CONTACT_MARGIN;
            reach.lower.x = std::min(reach.lower.x, std::min(center.x, center.x + move.x) - grow);
            reach.lower.y = std::min(reach.lower.y, std::min(center.y, center.y + move.y) - grow);
            reach.upper.x = std::max(reach.upper.x, std::max(center.x, center.x + move.x) + grow);
            reach.upper.y = std::max(reach.upper.y, std::max(center.y, center.y + move.y) + grow);
        }
        m_candidates.clear();
        // Held in locals: a block lies in up to four cells, so most visits are repeats, and the
        // check for one should not reload the members after every store of a stamp.
        const std::uint32_t stamp = ++m_stamp;
        std::uint32_t* const stamps = m_stamps.data();
        const ShapeSlot* const shapes = m_shapes.data();
        m_grid.Query(reach, [&](std::uint32_t k) {
            if (stamps[k] != stamp) {
                stamps[k] = stamp;
                const ShapeSlot& t = shapes[k];
                if (((bodyMask >> t.layer) & 1u) != 0 && AabbOverlap(reach, t.aabb)) {
                    m_candidates.push_back(k);
                }
            }
        });
    };

    Vec2 position = body.position;
    m_touched.clear();
    if (anyCircle) {
        gather(position, v * dt);
        // A shape teleported onto the circle: push the circle out before it moves.
        bool pushed = false;
        for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            const ShapeSlot& c = m_shapes[s];
            if (c.isBox || c.sensor) {
                continue;
            }
            for (const std::uint32_t k : m_candidates) {
                const ShapeSlot& t = m_shapes[k];
                if (t.sensor || !Collide(c.layer, t.layer)) {
                    continue;
                }
                const Vec2 center = position + body.rot.Apply(c.circle.center);
                // A circle clear of the shape's bounds cannot be inside it; that is nearly always so.
                if (!AabbOverlap(CircleAabb(center, c.radius), t.aabb)) {
                    continue;
                }
                Vec2 normal;
                const float dist =
                    t.isBox ? BoxSignedDistance(center, t.world, normal) : Length(center - t.world.center) - t.radius;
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

        float timeLeft = dt;
        for (int impact = 0; impact < MAX_IMPACTS && timeLeft > 0.0f; ++impact) {
            const Vec2 d = v * timeLeft;
            if (impact > 0 || pushed) {
                gather(position, d);
            }
            if (m_candidates.empty()) {
                position += d;
                break;
            }
            float bestT = 1.0f;
            std::uint32_t bestShape = NONE;
            std::uint32_t bestCircle = NONE;
            Vec2 bestNormal{};
            for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
                const ShapeSlot& c = m_shapes[s];
                if (c.isBox || c.sensor) {
                    continue;
                }
                const Vec2 center = position + body.rot.Apply(c.circle.center);
                for (const std::uint32_t k : m_candidates) {
                    const ShapeSlot& t = m_shapes[k];
                    if (t.sensor || !Collide(c.layer, t.layer)) {
                        continue;
                    }
                    SweepHit hit;
                    const bool met = t.isBox ? SweepCircleBox(center, c.radius, d, t.world, hit)
                                             : SweepCircleCircle(center, c.radius, d, t.world.center, t.radius, hit);
                    if (met && hit.t < bestT) {
                        bestT = hit.t;
                        bestShape = k;
                        bestCircle = s;
                        bestNormal = hit.normal;
                    }
                }
            }
            if (bestShape == NONE) {
                bestT = 1.0f;
            }
            // Overlap-only shapes met on the way to the impact (or along the whole move).
            const Vec2 part = d * bestT;
            for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
                const ShapeSlot& c = m_shapes[s];
                if (c.isBox) {
                    continue;
                }
                const Vec2 center = position + body.rot.Apply(c.circle.center);
                for (const std::uint32_t k : m_candidates) {
                    const ShapeSlot& t = m_shapes[k];
                    if (!(c.sensor || t.sensor) || !Collide(c.layer, t.layer)) {
                        continue;
                    }
                    const bool seen = std::any_of(m_touched.begin(), m_touched.end(),
                                                  [&](const auto& e) { return e.first == s && e.second == k; });
                    if (seen) {
                        continue;
                    }
                    const bool met = t.isBox ? SegmentTouchesBox(center, c.radius, part, t.world)
                                             : SegmentTouchesCircle(center, c.radius, part, t.world.center, t.radius);
                    if (met) {
                        m_touched.emplace_back(s, k);
                    }
                }
            }
            position += part;
            if (bestShape == NONE) {
                break;
            }

            // The impact: reflect by the pair's restitution, reduce the sliding by friction.
            const ShapeSlot& c = m_shapes[bestCircle];
            const ShapeSlot& t = m_shapes[bestShape];
            const BodySlot& other = m_bodies[t.body];
            const Vec2 otherVelocity = other.type == BodyType::KINEMATIC ? other.velocity : Vec2{};
            const Vec2 n = bestNormal;
            const Vec2 center = position + body.rot.Apply(c.circle.center);
            const float vn = Dot(v, n);
            if (vn < 0.0f) {
                const float e = std::max(c.restitution, t.restitution);
                const float mu = std::sqrt(c.friction * t.friction);
                Vec2 vt = v - n * vn;
                if (mu > 0.0f) {
                    const float vtLen = Length(vt);
                    if (vtLen > 0.0f) {
                        const float slowed = std::min(vtLen, mu * -(1.0f + e) * vn);
                        vt *= (vtLen - slowed) / vtLen;
                    }
                }
                const Vec2 before = v;
                v = vt - n * (e * vn);

                CircleState& state = m_circleStates[bestCircle];
                // Shapes left behind since their impact no longer count as touching.
                int keep = 0;
                for (int i = 0; i < state.touchCount; ++i) {
                    const ShapeRef ref = state.touching[i];
                    if (RefValid(ref) && (ref.index == bestShape ||
                                          SeparationOf(center, c.radius, m_shapes[ref.index]) <= CONTACT_MARGIN)) {
                        state.touching[keep++] = ref;
                    }
                }
                state.touchCount = static_cast<std::uint8_t>(keep);
                if (!TouchListHas(state, bestShape)) {
                    if (state.touchCount == MAX_TOUCHING) {
                        std::copy(state.touching + 1, state.touching + MAX_TOUCHING, state.touching);
                        --state.touchCount;
                    }
                    state.touching[state.touchCount++] = RefOf(bestShape);
                    m_contactBegins.push_back({ShapeIdOf(bestCircle), ShapeIdOf(bestShape), center - n * c.radius, n,
                                               before - otherVelocity});
                }
            }
            position += n * PLACE_OFFSET;
            timeLeft *= 1.0f - bestT;
        }
    } else {
        position += v * dt;
    }

    body.position = position;
    body.velocity = v;
    for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
        UpdateShapeGeometry(s);
    }
    for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
        if (!m_shapes[s].isBox) {
            FinishCircleContacts(s);
        }
    }
}

void World::FinishCircleContacts(std::uint32_t circleIndex)
{
    const ShapeSlot& c = m_shapes[circleIndex];
    CircleState& state = m_circleStates[circleIndex];
    const Vec2 center = c.world.center;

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
    for (const auto& [circle, other] : m_touched) {
        if (circle != circleIndex) {
            continue;
        }
        const bool wasHeld =
            std::any_of(held, held + heldCount, [&](const ShapeRef& r) { return r.index == other && RefValid(r); });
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

void World::CollideDynamicCircles()
{
    // Only circles whose layer collides with a layer some dynamic circle is on can pair at all;
    // balls on a layer that ignores itself never get this far.
    std::uint32_t dynamicLayers = 0;
    for (const std::uint32_t b : m_dynamicBodies) {
        for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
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

// ---- Queries ------------------------------------------------------------------------------------

template <typename Visit>
void World::ForEachQueryCandidate(const Aabb& box, const QueryFilter& filter, Visit&& visit) const
{
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    const auto accepts = [&](const ShapeSlot& s) {
        return ((filter.layerMask >> s.layer) & 1u) != 0 && (filter.includeSensors || !s.sensor) &&
               AabbOverlap(box, s.aabb);
    };
    ++m_stamp;
    m_queryScratch.clear();
    m_grid.Query(box, [&](std::uint32_t k) {
        if (m_stamps[k] != m_stamp) {
            m_stamps[k] = m_stamp;
            if (accepts(m_shapes[k])) {
                m_queryScratch.push_back(k);
            }
        }
    });
    for (const std::uint32_t b : m_dynamicBodies) {
        for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            if (accepts(m_shapes[s])) {
                m_queryScratch.push_back(s);
            }
        }
    }
    std::sort(m_queryScratch.begin(), m_queryScratch.end());
    for (const std::uint32_t k : m_queryScratch) {
        visit(k, m_shapes[k]);
    }
}

float World::RayReach(Vec2 origin) const
{
    // An unlimited ray only needs to reach past the farthest shape; a finite length keeps the
    // fractions precise.
    float reach = 1.0f;
    const Aabb grid = m_grid.Bounds();
    const Vec2 corners[4] = {grid.lower, grid.upper, {grid.lower.x, grid.upper.y}, {grid.upper.x, grid.lower.y}};
    for (const Vec2& corner : corners) {
        reach = std::max(reach, Length(corner - origin));
    }
    for (const std::uint32_t b : m_dynamicBodies) {
        for (std::uint32_t s = m_bodies[b].firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            const Aabb& a = m_shapes[s].aabb;
            reach = std::max(reach, Length(a.lower - origin) + Length(a.upper - a.lower));
        }
    }
    return reach + 1.0f;
}

void World::RayCastAll(Vec2 origin, Vec2 direction, float maxDistance, const QueryFilter& filter,
                       std::vector<RayHit>& out) const
{
    out.clear();
    const float dirLen = Length(direction);
    if (!Finite(origin) || !Finite(direction) || !(dirLen > 0.0f) || !(maxDistance > 0.0f)) {
        return;
    }
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    const bool limited = Finite(maxDistance);
    const float length = limited ? maxDistance : RayReach(origin);
    const Vec2 d = direction * (length / dirLen);
    const Vec2 end = origin + d;
    const Aabb box{{std::min(origin.x, end.x), std::min(origin.y, end.y)},
                   {std::max(origin.x, end.x), std::max(origin.y, end.y)}};
    ForEachQueryCandidate(box, filter, [&](std::uint32_t k, const ShapeSlot& s) {
        SweepHit hit;
        const bool met =
            s.isBox ? RayBox(origin, d, s.world, hit) : RayCircle(origin, d, s.world.center, s.radius, hit);
        if (met) {
            out.push_back({ShapeIdOf(k), origin + d * hit.t, hit.normal, limited ? hit.t : 0.0f, hit.t * length});
        }
    });
    std::stable_sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
}

std::optional<RayHit> World::RayCastClosest(Vec2 origin, Vec2 direction, float maxDistance,
                                            const QueryFilter& filter) const
{
    std::vector<RayHit> hits;
    RayCastAll(origin, direction, maxDistance, filter, hits);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::optional<RayHit> World::CircleCastClosest(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                               const QueryFilter& filter) const
{
    const float dirLen = Length(direction);
    if (!Finite(origin) || !Finite(direction) || !Finite(radius) || !(radius > 0.0f) || !(dirLen > 0.0f) ||
        !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    if (m_dynamicListDirty) {
        RebuildDynamicList();
    }
    const float length = Finite(maxDistance) ? maxDistance : RayReach(origin);
    const Vec2 d = direction * (length / dirLen);
    const Vec2 end = origin + d;
    const Aabb box{{std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius},
                   {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius}};
    QueryFilter solids = filter;
    solids.includeSensors = false;
    std::optional<RayHit> best;
    ForEachQueryCandidate(box, solids, [&](std::uint32_t k, const ShapeSlot& s) {
        SweepHit hit;
        const bool met = s.isBox ? SweepCircleBox(origin, radius, d, s.world, hit)
                                 : SweepCircleCircle(origin, radius, d, s.world.center, s.radius, hit);
        // Candidates come by shape index, so a tie keeps the lower index, as the step does.
        if (met && (!best || hit.t * length < best->distance)) {
            best = RayHit{ShapeIdOf(k), origin + d * hit.t, hit.normal, Finite(maxDistance) ? hit.t : 0.0f,
                          hit.t * length};
        }
    });
    return best;
}

void World::OverlapBox(Vec2 center, Vec2 halfExtents, float angleRadians, const QueryFilter& filter,
                       std::vector<ShapeId>& out) const
{
    out.clear();
    if (!Finite(center) || !Finite(halfExtents) || !Finite(angleRadians) || !(halfExtents.x > 0.0f) ||
        !(halfExtents.y > 0.0f)) {
        return;
    }
    const WorldBox query{center, Rot::FromAngle(angleRadians), halfExtents};
    ForEachQueryCandidate(BoxAabb(query), filter, [&](std::uint32_t k, const ShapeSlot& s) {
        const bool met = s.isBox ? OverlapBoxBox(query, s.world) : OverlapCircleBox(s.world.center, s.radius, query);
        if (met) {
            out.push_back(ShapeIdOf(k));
        }
    });
}

void World::OverlapCircle(Vec2 center, float radius, const QueryFilter& filter, std::vector<ShapeId>& out) const
{
    out.clear();
    if (!Finite(center) || !Finite(radius) || !(radius > 0.0f)) {
        return;
    }
    ForEachQueryCandidate(CircleAabb(center, radius), filter, [&](std::uint32_t k, const ShapeSlot& s) {
        if (CircleOverlapsShape(center, radius, s)) {
            out.push_back(ShapeIdOf(k));
        }
    });
}

}  // namespace zb::physics
