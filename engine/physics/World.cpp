#include "engine/physics/World.hpp"
#include "engine/physics/CollisionInline.hpp"
#include "engine/physics/WorldInternal.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

// The world's slots and their accessors: settings, bodies, shapes and their geometry. The step is
// in WorldStep.cpp, the queries in WorldQueries.cpp.

namespace zb::physics {

namespace {

// NaN and infinity are rejected before they can reach the grid or the overlap tests, where they
// would spoil comparisons.
bool ValidCircle(const Circle& c) { return Finite(c.center) && Finite(c.radius) && c.radius > 0.0f; }
bool ValidBox(const Box& b)
{
    return Finite(b.center) && Finite(b.halfExtents) && Finite(b.angle) && b.halfExtents.x > 0.0f &&
           b.halfExtents.y > 0.0f;
}

}  // namespace

World::World(const WorldSettings& settings) : m_settings(settings), m_grid(settings.cellSize)
{
    std::fill(std::begin(m_layerMasks), std::end(m_layerMasks), ALL_LAYERS);
}

// ---- Settings -----------------------------------------------------------------------------------

void World::SetGravity(Vec2 gravity)
{
    // A bad vector leaves the old gravity in place, so one bad call cannot turn the velocities of
    // the dynamic bodies into NaN.
    if (Finite(gravity)) {
        m_settings.gravity = gravity;
    }
}

Vec2 World::GetGravity() const { return m_settings.gravity; }

void World::SetLayerCollision(std::uint32_t a, std::uint32_t b, bool collide)
{
    // Besides guarding the array, this keeps the shifts below 32 bits wide; shifting a 32-bit
    // value by 32 or more is undefined.
    if (a >= LAYER_COUNT || b >= LAYER_COUNT) {
        return;
    }
    // Collide reads a single row, so both rows are written to keep the matrix symmetric. For a = 3
    // and b = 5, row 3 gets bit 5 and row 5 gets bit 3.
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
    // index1 counts from one, so index1 equal to the array size still names the last slot.
    if (id.index1 == 0 || id.index1 > m_bodies.size()) {
        return nullptr;
    }
    BodySlot& slot = m_bodies[id.index1 - 1];
    // Both tests are needed. Destroying clears alive but leaves the generation, so alive rejects
    // an old id while the slot is free; once the slot is reused, the larger generation rejects it.
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

// The cast only shares the lookup: the non-const version writes nothing, and the result is const
// again.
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

// Expects an index inside m_bodies and does no check of its own.
BodyId World::IdOf(std::uint32_t bodyIndex) const { return {bodyIndex + 1, m_bodies[bodyIndex].generation}; }

bool World::IsValid(BodyId body) const { return Find(body) != nullptr; }

bool World::IsValid(ShapeId shape) const { return Find(shape) != nullptr; }

// Dynamic bodies stay out of the grid, so a search of it finds only static and kinematic shapes.
// The answer depends on enabled and type, so both must hold their new values before AttachShape
// asks.
bool World::InGrid(const BodySlot& body) const { return body.enabled && body.type != BodyType::DYNAMIC; }

// ---- Bodies -------------------------------------------------------------------------------------

BodyId World::CreateBody(const BodyDef& def)
{
    std::uint32_t index;
    // The free list is last in, first out: the slot freed most recently is used first. Growing the
    // array instead can move the slots, so a BodySlot pointer must not be kept across this call.
    if (m_freeBody != NONE) {
        index = m_freeBody;
        m_freeBody = m_bodies[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(m_bodies.size());
        m_bodies.emplace_back();
    }
    BodySlot& body = m_bodies[index];
    // Saved before the reset below, which would set it back to 0 and let old ids match again. A
    // new slot starts at 0, so its first body gets generation 1.
    const std::uint32_t generation = body.generation + 1;
    body = BodySlot{};
    body.generation = generation;
    body.alive = true;
    body.enabled = def.enabled;
    body.type = def.type;
    // Bad values in the definition fall back to defaults instead of failing the call: a mass of -2
    // becomes 1 and a negative drag becomes 0.
    body.position = Finite(def.position) ? def.position : Vec2{};
    body.angle = Finite(def.angle) ? def.angle : 0.0f;
    body.rot = Rot::FromAngle(body.angle);
    body.velocity = Finite(def.linearVelocity) ? def.linearVelocity : Vec2{};
    body.gravityScale = Finite(def.gravityScale) ? def.gravityScale : 1.0f;
    body.drag = Finite(def.linearDrag) && def.linearDrag > 0.0f ? def.linearDrag : 0.0f;
    body.mass = Finite(def.mass) && def.mass > 0.0f ? def.mass : 1.0f;
    body.invMass = 1.0f / body.mass;
    body.userData = def.userData;
    ++m_bodyCount;
    // Static bodies are in neither of the lists that RebuildDynamicList fills, so adding one
    // leaves them correct.
    if (body.type != BodyType::STATIC) {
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
    // DestroyShape unlinks the head of the list, so firstShape advances on each pass until it is
    // NONE. This must happen while the body is still alive and its fields are intact.
    while (body->firstShape != NONE) {
        DestroyShape(ShapeIdOf(body->firstShape));
    }
    const std::uint32_t index = id.index1 - 1;
    body->alive = false;
    // The slot joins the free list with its generation unchanged; CreateBody raises it on reuse.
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
    // Setting the type it already has returns early, so running contacts and overlaps are not
    // reset.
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
    // Set before the shapes are attached, because AttachShape asks InGrid. Going from KINEMATIC to
    // DYNAMIC, the shapes leave the grid above and are not inserted again below.
    body->type = type;
    // Pushes still waiting for a step are dropped with the old type; the velocity is kept.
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
    // The sine and cosine are worked out again only when the angle changes, so moving a body
    // without turning it costs no trigonometry.
    if (angleRadians != body->angle) {
        body->angle = angleRadians;
        body->rot = Rot::FromAngle(angleRadians);
    }
    // A disabled body just stores its new place; AttachShape computes the world geometry when it
    // is enabled. For an enabled body the serials stay as they are, so pairs formed before the
    // teleport can still be recognised by the next step.
    if (body->enabled) {
        UpdateBodyShapes(id.index1 - 1);
    }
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
    // Two separate sums, because a force is scaled by the step's dt and an impulse is not. The
    // velocity itself does not change here, so GetLinearVelocity shows no effect yet.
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
    // A negative drag is ignored and the old value stays, whereas CreateBody turns it into 0.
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
        // invMass must change together with mass, since the step works with the stored inverse.
        body->invMass = 1.0f / mass;
    }
}

float World::GetMass(BodyId id) const
{
    const BodySlot* body = Find(id);
    // No live body can have mass 0, since CreateBody and SetMass accept only positive values, so 0
    // marks a stale id.
    return body != nullptr ? body->mass : 0.0f;
}

void World::SetEnabled(BodyId id, bool enabled)
{
    BodySlot* body = Find(id);
    // Repeating the current state must do nothing: a second attach would renew the serials and
    // restart overlaps that are still going on.
    if (body == nullptr || body->enabled == enabled) {
        return;
    }
    if (!enabled) {
        for (std::uint32_t s = body->firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            DetachShape(s);
        }
    }
    // Written before the attach loop, because InGrid reads it; otherwise static and kinematic
    // shapes would stay out of the grid.
    body->enabled = enabled;
    if (enabled) {
        for (std::uint32_t s = body->firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            AttachShape(s);
        }
    }
    if (body->type != BodyType::STATIC) {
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
    // clear keeps the capacity, so rebuilding does not allocate once the lists have reached their
    // size.
    m_dynamicBodies.clear();
    m_kinematicBodies.clear();
    // Walking the slots upwards leaves both lists sorted by body index, which the stable order of
    // events relies on.
    for (std::uint32_t i = 0; i < m_bodies.size(); ++i) {
        const BodySlot& body = m_bodies[i];
        if (body.alive && body.enabled && body.type == BodyType::DYNAMIC) {
            m_dynamicBodies.push_back(i);
        }
        if (body.alive && body.enabled && body.type == BodyType::KINEMATIC) {
            m_kinematicBodies.push_back(i);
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
    // The unused geometry is passed empty; isBox decides which of the two is read.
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
    // This pointer stays good for the whole method, because only the shape arrays can grow below.
    BodySlot* body = Find(bodyId);
    if (body == nullptr) {
        return {};
    }
    std::uint32_t index;
    if (m_freeShape != NONE) {
        index = m_freeShape;
        m_freeShape = m_shapes[index].nextFree;
    } else {
        // m_circleStates and m_stamps are indexed by shape slot, so they must grow together with
        // m_shapes. The reference to the slot is taken only afterwards, as growth can move the
        // slots.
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
    // An out-of-range layer becomes 0, which keeps the index into m_layerMasks and the shift in
    // GridTag valid.
    shape.layer = def.layer < LAYER_COUNT ? def.layer : 0;
    // Finite is tested first because std::clamp would let NaN through.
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
        // The list has no tail index, so adding a shape costs a walk over those the body already
        // has.
        std::uint32_t last = body->firstShape;
        while (m_shapes[last].nextInBody != NONE) {
            last = m_shapes[last].nextInBody;
        }
        m_shapes[last].nextInBody = index;
    }
    ++m_shapeCount;
    // On a disabled body the shape only waits in the list; its world geometry and grid entry come
    // with SetEnabled.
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
    // The shapes of a disabled body were already detached, or were never attached.
    if (body.enabled) {
        DetachShape(index);
    }
    if (body.firstShape == index) {
        body.firstShape = shape->nextInBody;
    } else {
        // The list is singly linked, so the predecessor has to be searched for before the shape
        // can be cut out.
        for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
            if (m_shapes[s].nextInBody == index) {
                m_shapes[s].nextInBody = shape->nextInBody;
                break;
            }
        }
    }
    shape->alive = false;
    // Renewed here as well because DetachShape is skipped for a disabled body.
    shape->serial = m_nextSerial++;
    shape->nextFree = m_freeShape;
    m_freeShape = index;
    --m_shapeCount;
}

void World::AttachShape(std::uint32_t index)
{
    ShapeSlot& shape = m_shapes[index];
    shape.serial = m_nextSerial++;
    // The slot's contact state may describe earlier touches, so it starts empty and the circle can
    // report new ones.
    m_circleStates[index] = CircleState{};
    // Must run before Insert, which needs the current aabb.
    UpdateShapeGeometry(index);
    if (InGrid(m_bodies[shape.body])) {
        m_grid.Insert(index, shape.aabb, GridTag(shape));
    }
    // The flag stops a shape that is already waiting from being listed again. Shapes of dynamic
    // bodies are listed here too, while UpdateBodyShapes lists only those in the grid.
    if (!shape.dirty) {
        shape.dirty = true;
        m_dirtyShapes.push_back(index);
    }
}

void World::DetachShape(std::uint32_t index)
{
    ShapeSlot& shape = m_shapes[index];
    // Also reached for shapes of dynamic bodies, which AttachShape did not insert, so Remove has
    // to accept an index the grid does not hold.
    m_grid.Remove(index);
    // Contact lists of other circles may still refer to this slot. They are not searched; their
    // stored serial simply no longer matches.
    shape.serial = m_nextSerial++;
    m_circleStates[index] = CircleState{};
    // Pairs with this shape end without events; the stale serial retires any other reference.
    std::erase_if(m_staticPairs, [index](const Pair& p) { return p.a.index == index || p.b.index == index; });
}

void World::UpdateBodyShapes(std::uint32_t bodyIndex)
{
    const BodySlot& body = m_bodies[bodyIndex];
    // The shapes of a dynamic body only need fresh geometry. The others must also move in the grid
    // and be checked for overlaps in the next step.
    const bool inGrid = InGrid(body);
    for (std::uint32_t s = body.firstShape; s != NONE; s = m_shapes[s].nextInBody) {
        UpdateShapeGeometry(s);
        if (inGrid) {
            m_grid.Move(s, m_shapes[s].aabb, GridTag(m_shapes[s]));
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
        // Refreshes all shapes of the body, not just this one, so on a static or kinematic body
        // its sibling shapes are queued for an overlap check too.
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
    // A stale id or a circle gives a box with zero half extents, which no stored box can have, as
    // ValidBox demands positive ones.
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
    // The flag changes while the shape is detached, so a pair formed under the old role cannot
    // carry over into the new one.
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
    const std::uint32_t index = id.index1 - 1;
    // The grid keeps a copy of the layer as a tag, so Move is called with an unchanged aabb just
    // to replace it: layer 5 gives the tag 1 << 5 = 32. A shape outside the grid gets its tag when
    // it is inserted.
    if (m_grid.Contains(index)) {
        m_grid.Move(index, shape->aabb, GridTag(*shape));
    }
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
        // Out-of-range values are clamped rather than ignored: 1.4 is stored as 1.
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
    // Negative friction is ignored and the old value stays; there is no upper limit.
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
    // The circle test takes the circle first, so the two shapes swap places here. When a is the
    // circle, the last line handles either kind of b.
    if (a.isBox) {
        return OverlapCircleBox(b.world.center, b.radius, a.world);
    }
    return CircleOverlapsShape(a.world.center, a.radius, b);
}

// Takes a loose centre and radius instead of a slot, so a circle can be tested at a place other
// than its stored one.
bool World::CircleOverlapsShape(Vec2 center, float radius, const ShapeSlot& other) const
{
    if (other.isBox) {
        return OverlapCircleBox(center, radius, other.world);
    }
    return OverlapCircleCircle(center, radius, other.world.center, other.radius);
}

void World::PushPairEvent(std::vector<OverlapEvent>& events, std::uint32_t a, std::uint32_t b)
{
    // At least one of the two must be a sensor; if neither is, b would be reported as one. With a
    // = 7 and b = 3 both sensors, a < b is false, so 3 becomes sensorShape.
    const bool aFirst = m_shapes[a].sensor && (!m_shapes[b].sensor || a < b);
    events.push_back(aFirst ? OverlapEvent{ShapeIdOf(a), ShapeIdOf(b)} : OverlapEvent{ShapeIdOf(b), ShapeIdOf(a)});
}

void World::PushOverlapBegin(std::uint32_t sensorIndex, std::uint32_t otherIndex)
{
    // The caller decides which shape is the sensor; unlike PushPairEvent, nothing is reordered
    // here.
    m_overlapBegins.push_back({ShapeIdOf(sensorIndex), ShapeIdOf(otherIndex)});
}

void World::PushOverlapEnd(std::uint32_t sensorIndex, std::uint32_t otherIndex)
{
    m_overlapEnds.push_back({ShapeIdOf(sensorIndex), ShapeIdOf(otherIndex)});
}

}  // namespace zb::physics
