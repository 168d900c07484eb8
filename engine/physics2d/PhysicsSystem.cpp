#include "engine/physics2d/PhysicsSystem.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Trig.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"

namespace zb {

namespace {
physics::WorldSettings GameWorldSettings()
{
    physics::WorldSettings s;
    s.cellSize = 100;  // one block
    return s;
}

// World placement of transforms, with the parent's frame cached: the balls of a volley share
// one parent, so working it out once per run of siblings keeps the sync cheap. Every value is
// computed with the same operations, in the same order, as Transform's own (position, eulerZ,
// lossyScale, InverseTransformPoint), so the results are the same to the bit. Each takes the
// object whose transform it reads: its parent and its transform lie side by side.
struct ParentFrameCache {
    const GameObject* parent = nullptr;
    std::uint64_t parentMovedAt = 0;  // the latest change of any transform above
    Vector3 origin;
    float rotation = 0;
    Vector3 scale{1, 1, 1};
    float cosTurn = 1, sinTurn = 0;      // of rotation, as RotateDegrees takes them
    float cosUnturn = 1, sinUnturn = 0;  // of -rotation
    // Unscaled and unturned (the game's own frames): the products with 1 and the quotients by 1
    // are left out, as each gives back the value it was given.
    bool plain = false;
    // The parent and what is above it, nearest first, while there are no more than fit.
    static constexpr int KEPT_ANCESTORS = 8;
    const GameObject* ancestors[KEPT_ANCESTORS] = {};
    int ancestorCount = 0;  // KEPT_ANCESTORS + 1: more than fit

    // The parent's frame, or nullptr for a root object.
    const GameObject* FrameOf(const GameObject& o)
    {
        GameObject* p = o.parent();
        if (p && p != parent) {
            parent = p;
            origin = p->transform().position();
            rotation = p->transform().eulerZ();
            scale = p->transform().lossyScale();
            const float turn = rotation * DEG2RAD;
            Trig::SinCos(turn, sinTurn, cosTurn);
            const float unturn = -rotation * DEG2RAD;
            Trig::SinCos(unturn, sinUnturn, cosUnturn);
            plain = scale.x == 1 && scale.y == 1 && scale.z == 1 && rotation == 0;
            parentMovedAt = 0;
            ancestorCount = 0;
            for (const GameObject* a = p; a; a = a->parent()) {
                parentMovedAt = std::max(parentMovedAt, a->transform().movedAt());
                if (ancestorCount < KEPT_ANCESTORS) ancestors[ancestorCount] = a;
                ancestorCount = std::min(ancestorCount + 1, KEPT_ANCESTORS + 1);
            }
        }
        return p;
    }
    // The latest change of o's transform or what is above it: of any kind (moved), or of any but
    // its own local position.
    std::uint64_t MovedAt(const GameObject& o)
    {
        return std::max(o.transform().movedAt(), FrameOf(o) ? parentMovedAt : 0);
    }
    std::uint64_t ReshapedAt(const GameObject& o)
    {
        return std::max(o.transform().reshapedAt(), FrameOf(o) ? parentMovedAt : 0);
    }

    Vector3 WorldPosition(const GameObject& o)
    {
        const Vector3 l = o.transform().localPosition();
        if (!FrameOf(o)) return l;
        if (plain) return {origin.x + (l.x - l.y * sinTurn), origin.y + (l.x * sinTurn + l.y), origin.z + l.z};
        Vector2 scaled{l.x * scale.x, l.y * scale.y};
        Vector2 turned{scaled.x * cosTurn - scaled.y * sinTurn, scaled.x * sinTurn + scaled.y * cosTurn};
        return {origin.x + turned.x, origin.y + turned.y, origin.z + l.z * scale.z};
    }
    float EulerZ(const GameObject& o)
    {
        return FrameOf(o) ? rotation + o.transform().localEulerZ() : o.transform().localEulerZ();
    }
    Vector3 LossyScale(const GameObject& o)
    {
        return FrameOf(o) ? Vector3::Scale(scale, o.transform().localScale()) : o.transform().localScale();
    }
    // moved's transform was just written: a frame worked out through it is out of date.
    void Moved(const GameObject& moved)
    {
        if (!parent) return;
        if (ancestorCount <= KEPT_ANCESTORS) {
            for (int i = 0; i < ancestorCount; ++i)
                if (ancestors[i] == &moved) parent = nullptr;
            return;
        }
        for (const GameObject* a = parent; a; a = a->parent())
            if (a == &moved) {
                parent = nullptr;
                return;
            }
    }
    // The local position that puts o at world.
    Vector3 LocalFor(const GameObject& o, Vector3 world)
    {
        if (!FrameOf(o)) return world;
        Vector2 v{world.x - origin.x, world.y - origin.y};
        if (plain) return {v.x - v.y * sinUnturn, v.x * sinUnturn + v.y, world.z - origin.z};
        Vector2 d{v.x * cosUnturn - v.y * sinUnturn, v.x * sinUnturn + v.y * cosUnturn};
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        return {div(d.x, scale.x), div(d.y, scale.y), div(world.z - origin.z, scale.z)};
    }
};
}  // namespace

PhysicsSystem::PhysicsSystem() : m_world(GameWorldSettings()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Get()
{
    Engine& e = Engine::Current();
    if (auto* s = e.GetService<PhysicsSystem>()) return *s;
    PhysicsSystem* s = e.SetService(std::make_unique<PhysicsSystem>());
    e.AddSystem(s);
    return *s;
}

void PhysicsSystem::Add(Collider2D* c)
{
    if (c->m_systemIndex >= 0) return;
    c->m_systemIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back({c, &c->gameObject()});
    Follow(c->gameObject());
    const physics::ShapeId shape = c->shape();
    if (shape.IsNull()) return;
    if (shape.index1 >= m_shapeOwners.size()) m_shapeOwners.resize(shape.index1 + 1);
    m_shapeOwners[shape.index1] = {shape, c};
}

void PhysicsSystem::Remove(Collider2D* c)
{
    if (c->m_systemIndex < 0) return;
    size_t i = static_cast<size_t>(c->m_systemIndex);
    m_colliders[i] = m_colliders.back();
    m_colliders[i].collider->m_systemIndex = static_cast<int>(i);
    m_colliders.pop_back();
    c->m_systemIndex = -1;
    const physics::ShapeId shape = c->shape();
    if (shape.index1 < m_shapeOwners.size() && m_shapeOwners[shape.index1].shape == shape)
        m_shapeOwners[shape.index1] = {};
}

void PhysicsSystem::Unsync(const Collider2D* c)
{
    if (c->m_systemIndex < 0) return;
    m_colliders[static_cast<size_t>(c->m_systemIndex)].synced = false;
    m_quietSince = 0;
}

void PhysicsSystem::Follow(GameObject& o)
{
    if (!o.transform().followed()) o.transform().Follow();
    m_quietSince = 0;
}

void PhysicsSystem::Add(Rigidbody2D* rb)
{
    if (rb->m_systemIndex >= 0) return;
    rb->m_systemIndex = static_cast<int>(m_dynamic.size());
    m_dynamic.push_back({rb, &rb->gameObject()});
    Follow(rb->gameObject());
    Renew(rb);
}

void PhysicsSystem::Renew(const Rigidbody2D* rb)
{
    if (rb->m_systemIndex < 0) return;
    BodySlot& slot = m_dynamic[static_cast<size_t>(rb->m_systemIndex)];
    slot.id = rb->body();
    slot.dynamic = rb->bodyType() == RigidbodyType2D::Dynamic;
    slot.written = false;
    m_quietSince = 0;
}

void PhysicsSystem::Remove(Rigidbody2D* rb)
{
    if (rb->m_systemIndex < 0) return;
    size_t i = static_cast<size_t>(rb->m_systemIndex);
    m_dynamic[i] = m_dynamic.back();
    m_dynamic[i].body->m_systemIndex = static_cast<int>(i);
    m_dynamic.pop_back();
    rb->m_systemIndex = -1;
}

void PhysicsSystem::SyncFromTransforms()
{
    // Nothing to look at: no transform the physics follows has changed since the bodies' own
    // moves were written back, and no collider or body has come, changed or been placed anew.
    if (m_quietSince != 0 && Transform::followedChangedAt() <= m_quietSince) return;
    ParentFrameCache cache;
    // Bodies that follow their transforms: static colliders and kinematic/static rigidbodies.
    // A collider whose transform (and what is above it) has not changed since it was last
    // looked at is as it was; one on a dynamic body does not mind its own local position,
    // which the physics writes after every step.
    for (ColliderSlot& slot : m_colliders) {
        const GameObject& o = *slot.object;
        if (slot.synced && (slot.follows ? cache.MovedAt(o) : cache.ReshapedAt(o)) <= slot.syncedAt) continue;
        Collider2D* c = slot.collider;
        bool follows = m_world.GetType(c->m_body) != physics::BodyType::DYNAMIC;
        Vector3 scale = cache.LossyScale(o);
        int layer = o.layer();
        if (follows) {
            Vector3 pos = cache.WorldPosition(o);
            float angle = cache.EulerZ(o);
            if (!slot.synced || pos != c->m_syncedPosition || angle != c->m_syncedAngle) {
                m_world.SetTransform(c->m_body, {pos.x, pos.y}, angle * DEG2RAD);
                c->m_syncedPosition = pos;
                c->m_syncedAngle = angle;
            }
        }
        if (!slot.synced || scale != c->m_syncedScale) {
            c->UpdateGeometry(m_world, scale);
            c->m_syncedScale = scale;
        }
        if (layer != c->m_syncedLayer) {
            m_world.SetLayer(c->shape(), static_cast<std::uint32_t>(layer));
            c->m_syncedLayer = layer;
        }
        slot.synced = true;
        slot.follows = follows;
        slot.syncedAt = Transform::changeClock();
    }
    // Dynamic bodies moved by game code since the physics last wrote them are teleported.
    for (const BodySlot& slot : m_dynamic) {
        if (!slot.dynamic) continue;
        const GameObject& o = *slot.object;
        if (slot.written && cache.MovedAt(o) <= slot.writtenAt) continue;
        Vector3 pos = cache.WorldPosition(o);
        float angle = cache.EulerZ(o);
        if (!slot.written || pos != slot.lastWritten || angle != slot.lastAngle)
            m_world.SetTransform(slot.id, {pos.x, pos.y}, angle * DEG2RAD);
    }
}

void PhysicsSystem::WriteBackDynamicBodies()
{
    ParentFrameCache cache;
    // These writes are the bodies' own moves, which the next sync passes over; unless one is
    // written that holds others the physics follows: they move with it, and the sync must look.
    bool quiet = true;
    for (BodySlot& slot : m_dynamic) {
        if (!slot.dynamic) continue;
        GameObject& o = *slot.object;
        if (o.transform().aboveFollowed()) quiet = false;
        physics::Vec2 p = m_world.GetPosition(slot.id);
        Vector3 world{p.x, p.y, cache.WorldPosition(o).z};
        o.transform().SetLocalPosition(cache.LocalFor(o, world));
        // The frame kept is o's parent's, which o is not above; only a root's write leaves an
        // older frame kept, one that o may be above.
        if (!o.parent()) cache.Moved(o);
        slot.lastWritten = cache.WorldPosition(o);
        slot.lastAngle = cache.EulerZ(o);
        slot.written = true;
        slot.writtenAt = Transform::changeClock();
    }
    m_quietSince = quiet ? Transform::changeClock() : 0;
}

// The two colliders of an event. A handler may destroy either (DestroyImmediate), or their whole
// objects: once a handler has run and some collider has been freed since the pair was made, both
// are looked up again before anything of them is touched.
struct PhysicsSystem::EventPair {
    Collider2D* a;
    Collider2D* b;
    ObjectId idA, idB;
    std::uint64_t freed;  // Collider2D::FreedCount() when the pair was made
    bool alive = true;    // once gone, gone for good

    EventPair(Collider2D* first, Collider2D* second)
        : a(first), b(second), idA(first->Id()), idB(second->Id()), freed(Collider2D::FreedCount())
    {
    }
    // After a handler ran.
    bool StillAlive()
    {
        if (alive && Collider2D::FreedCount() != freed)
            alive = Object::Resolve(idA) != nullptr && Object::Resolve(idB) != nullptr;
        return alive;
    }
};

namespace {
constexpr int CONTACT = 0, OVERLAP = 1;
constexpr Component::Call CALL_OF[2] = {Component::ON_COLLISION_ENTER, Component::ON_TRIGGER_ENTER};
}  // namespace

// Notes where the components of c's object that have each handler are, so that delivering an
// event touches only them.
void PhysicsSystem::FindHandlers(Collider2D& c)
{
    const GameObject& go = c.gameObject();
    const auto& list = go.components();
    for (int kind : {CONTACT, OVERLAP}) {
        std::uint8_t n = 0;
        for (size_t i = 0; i < list.size() && n != Collider2D::TOO_MANY_HANDLERS; ++i) {
            if (!list[i]->Overrides(CALL_OF[kind])) continue;
            if (n == Collider2D::HANDLER_SLOTS || i > 0xFF) {
                n = Collider2D::TOO_MANY_HANDLERS;
            } else {
                c.m_handlerIndex[kind][n] = static_cast<std::uint8_t>(i);
                c.m_handlers[kind][n++] = list[i].get();
            }
        }
        c.m_handlerCount[kind] = n;
    }
    c.m_handlersOf = go.componentsVersion();
}

// Whether no component of c's object has the handler, as last found and still so: handing it
// the event would call nothing.
bool PhysicsSystem::Unheard(const Collider2D& c, int kind)
{
    return c.m_handlerCount[kind] == 0 && c.m_handlersOf == c.gameObject().componentsVersion();
}

// Calls f on each enabled component of `own`'s object that has the handler, in the order of the
// object's components, while both colliders of the pair are there. Handlers may add or remove
// components: from then on the rest are walked by index and checked again, as the list stands.
template <class F>
void PhysicsSystem::ForEachHandler(EventPair& pair, Collider2D& own, int kind, F&& f)
{
    GameObject& go = own.gameObject();
    if (own.m_handlersOf != go.componentsVersion()) FindHandlers(own);
    const std::uint64_t version = go.componentsVersion();
    const auto& list = go.components();
    size_t next = 0;  // where a walk by index goes on
    const std::uint8_t count = own.m_handlerCount[kind];
    if (count != Collider2D::TOO_MANY_HANDLERS) {
        for (std::uint8_t k = 0; k < count; ++k) {
            Component* c = own.m_handlers[kind][k];
            if (!c->isActiveAndEnabled()) continue;
            f(*c);
            if (!pair.StillAlive()) return;
            if (go.componentsVersion() != version) {
                next = own.m_handlerIndex[kind][k] + 1u;
                break;
            }
        }
        if (go.componentsVersion() == version) return;
    }
    for (size_t i = next; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->Overrides(CALL_OF[kind]) || !c->isActiveAndEnabled()) continue;
        f(*c);
        if (!pair.StillAlive()) return;
    }
}

void PhysicsSystem::DeliverEvents()
{
    // A volley's contacts each reach another ball, whose collider no step has touched lately:
    // its memory is asked for a few contacts ahead.
    constexpr size_t AHEAD = 6;
    const std::span<const physics::ContactBeginEvent> contacts = m_world.ContactBeginEvents();
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (i + AHEAD < contacts.size()) {
            const physics::ShapeId ahead = contacts[i + AHEAD].shapeA;
            if (ahead.index1 < m_shapeOwners.size())
                if (const Collider2D* c = m_shapeOwners[ahead.index1].collider) {
                    __builtin_prefetch(c);
                    __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
                }
        }
        const physics::ContactBeginEvent& e = contacts[i];
        Collider2D* a = ColliderOfShape(e.shapeA);
        Collider2D* b = ColliderOfShape(e.shapeB);
        if (!a || !b) continue;
        EventPair pair(a, b);
        Vector2 point{e.point.x, e.point.y}, normal{e.normal.x, e.normal.y};
        Vector2 rel{e.relativeVelocity.x, e.relativeVelocity.y};
        if (a->isActiveAndEnabled()) {
            Collision2D hit{b, a, &b->gameObject(), point, normal, rel};
            ForEachHandler(pair, *a, CONTACT, [&](Component& c) { c.OnCollisionEnter2D(hit); });
        }
        if (pair.alive && !Unheard(*b, CONTACT) && b->isActiveAndEnabled()) {  // walls hear nothing
            Collision2D hit{a, b, &a->gameObject(), point, -normal, -rel};
            ForEachHandler(pair, *b, CONTACT, [&](Component& c) { c.OnCollisionEnter2D(hit); });
        }
    }
    for (const physics::OverlapEvent& e : m_world.OverlapBeginEvents()) {
        Collider2D* a = ColliderOfShape(e.sensorShape);
        Collider2D* b = ColliderOfShape(e.otherShape);
        if (!a || !b) continue;
        // The balls crossing the bottom line: neither side has a handler, nothing to hand on.
        if (Unheard(*a, OVERLAP) && Unheard(*b, OVERLAP)) continue;
        EventPair pair(a, b);
        if (a->isActiveAndEnabled()) ForEachHandler(pair, *a, OVERLAP, [&](Component& c) { c.OnTriggerEnter2D(*b); });
        if (pair.alive && b->isActiveAndEnabled())
            ForEachHandler(pair, *b, OVERLAP, [&](Component& c) { c.OnTriggerEnter2D(*a); });
    }
}

bool PhysicsSystem::Busy() const
{
    if (!(Time::timeScale() > 0)) return false;
    const bool gravity = m_world.GetGravity().x != 0 || m_world.GetGravity().y != 0;
    for (const BodySlot& slot : m_dynamic) {
        const Rigidbody2D* rb = slot.body;
        if (!rb || !rb->isActiveAndEnabled() || rb->bodyType() == RigidbodyType2D::Static) continue;
        const Vector2 v = rb->velocity();
        if (v.x != 0 || v.y != 0) return true;
        if (gravity && rb->bodyType() == RigidbodyType2D::Dynamic && rb->gravityScale() != 0) return true;
    }
    return false;
}

void PhysicsSystem::FixedStep(float dt)
{
    // The clock is read between the parts only while a bench asks for their times.
    using Clock = std::chrono::steady_clock;
    Clock::time_point at[5];
    const auto mark = [&](int part) {
        if (m_timing) at[part] = Clock::now();
    };
    mark(0);
    SyncFromTransforms();
    mark(1);
    m_world.Step(dt);
    mark(2);
    WriteBackDynamicBodies();
    mark(3);
    DeliverEvents();
    mark(4);
    if (!m_timing) return;
    const auto micros = [&](int part) {
        return std::chrono::duration<double, std::micro>(at[part + 1] - at[part]).count();
    };
    m_lastTimes = {micros(0), micros(1), micros(2), micros(3)};
}

}  // namespace zb
