#include "engine/physics2d/PhysicsSystem.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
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
// lossyScale, InverseTransformPoint), so the results are the same to the bit.
struct ParentFrameCache {
    const GameObject* parent = nullptr;
    Vector3 origin;
    float rotation = 0;
    Vector3 scale{1, 1, 1};
    float cosTurn = 1, sinTurn = 0;      // of rotation, as RotateDegrees takes them
    float cosUnturn = 1, sinUnturn = 0;  // of -rotation

    // The parent's frame, or nullptr for a root object.
    const GameObject* FrameOf(const Transform& t)
    {
        GameObject* p = t.gameObject().parent();
        if (p && p != parent) {
            parent = p;
            origin = p->transform().position();
            rotation = p->transform().eulerZ();
            scale = p->transform().lossyScale();
            const float turn = rotation * DEG2RAD;
            cosTurn = std::cos(turn);
            sinTurn = std::sin(turn);
            const float unturn = -rotation * DEG2RAD;
            cosUnturn = std::cos(unturn);
            sinUnturn = std::sin(unturn);
        }
        return p;
    }

    Vector3 WorldPosition(const Transform& t)
    {
        if (!FrameOf(t)) return t.localPosition();
        Vector3 l = t.localPosition();
        Vector2 scaled{l.x * scale.x, l.y * scale.y};
        Vector2 turned{scaled.x * cosTurn - scaled.y * sinTurn, scaled.x * sinTurn + scaled.y * cosTurn};
        return {origin.x + turned.x, origin.y + turned.y, origin.z + l.z * scale.z};
    }
    float EulerZ(const Transform& t) { return FrameOf(t) ? rotation + t.localEulerZ() : t.localEulerZ(); }
    Vector3 LossyScale(const Transform& t)
    {
        return FrameOf(t) ? Vector3::Scale(scale, t.localScale()) : t.localScale();
    }
    // moved's transform was just written: a frame worked out through it is out of date.
    void Moved(const GameObject& moved)
    {
        if (moved.childCount() == 0) return;
        for (const GameObject* o = parent; o; o = o->parent())
            if (o == &moved) {
                parent = nullptr;
                return;
            }
    }
    // The local position that puts t at world.
    Vector3 LocalFor(const Transform& t, Vector3 world)
    {
        if (!FrameOf(t)) return world;
        Vector2 v{world.x - origin.x, world.y - origin.y};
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

std::uint64_t PhysicsSystem::UserDataOf(const Collider2D* c)
{
    ObjectId id = c->Id();
    return (std::uint64_t(id.index) << 32) | id.generation;
}

Collider2D* PhysicsSystem::ColliderOf(std::uint64_t userData)
{
    ObjectId id{static_cast<uint32_t>(userData >> 32), static_cast<uint32_t>(userData & 0xFFFFFFFFu)};
    return static_cast<Collider2D*>(Object::Resolve(id));
}

void PhysicsSystem::Add(Collider2D* c)
{
    if (c->m_systemIndex >= 0) return;
    c->m_systemIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back(c);
}

void PhysicsSystem::Remove(Collider2D* c)
{
    if (c->m_systemIndex < 0) return;
    size_t i = static_cast<size_t>(c->m_systemIndex);
    m_colliders[i] = m_colliders.back();
    m_colliders[i]->m_systemIndex = static_cast<int>(i);
    m_colliders.pop_back();
    c->m_systemIndex = -1;
}

void PhysicsSystem::Add(Rigidbody2D* rb)
{
    if (rb->m_systemIndex >= 0) return;
    rb->m_systemIndex = static_cast<int>(m_dynamic.size());
    m_dynamic.push_back(rb);
}

void PhysicsSystem::Remove(Rigidbody2D* rb)
{
    if (rb->m_systemIndex < 0) return;
    size_t i = static_cast<size_t>(rb->m_systemIndex);
    m_dynamic[i] = m_dynamic.back();
    m_dynamic[i]->m_systemIndex = static_cast<int>(i);
    m_dynamic.pop_back();
    rb->m_systemIndex = -1;
}

void PhysicsSystem::SyncFromTransforms()
{
    ParentFrameCache cache;
    // Bodies that follow their transforms: static colliders and kinematic/static rigidbodies.
    for (Collider2D* c : m_colliders) {
        Transform& t = c->transform();
        bool follows = m_world.GetType(c->m_body) != physics::BodyType::DYNAMIC;
        Vector3 scale = cache.LossyScale(t);
        int layer = c->gameObject().layer();
        if (follows) {
            Vector3 pos = cache.WorldPosition(t);
            float angle = cache.EulerZ(t);
            if (!c->m_synced || pos != c->m_syncedPosition || angle != c->m_syncedAngle) {
                m_world.SetTransform(c->m_body, {pos.x, pos.y}, angle * DEG2RAD);
                c->m_syncedPosition = pos;
                c->m_syncedAngle = angle;
            }
        }
        if (!c->m_synced || scale != c->m_syncedScale) {
            c->UpdateGeometry(m_world, scale);
            c->m_syncedScale = scale;
        }
        if (layer != c->m_syncedLayer) {
            m_world.SetLayer(c->shape(), static_cast<std::uint32_t>(layer));
            c->m_syncedLayer = layer;
        }
        c->m_synced = true;
    }
    // Dynamic bodies moved by game code since the physics last wrote them are teleported.
    for (Rigidbody2D* rb : m_dynamic) {
        if (rb->bodyType() != RigidbodyType2D::Dynamic) continue;
        Transform& t = rb->transform();
        Vector3 pos = cache.WorldPosition(t);
        float angle = cache.EulerZ(t);
        if (!rb->m_written || pos != rb->m_lastWritten || angle != rb->m_lastAngle)
            m_world.SetTransform(rb->body(), {pos.x, pos.y}, angle * DEG2RAD);
    }
}

void PhysicsSystem::WriteBackDynamicBodies()
{
    ParentFrameCache cache;
    for (Rigidbody2D* rb : m_dynamic) {
        if (rb->bodyType() != RigidbodyType2D::Dynamic) continue;
        Transform& t = rb->transform();
        physics::Vec2 p = m_world.GetPosition(rb->body());
        Vector3 world{p.x, p.y, cache.WorldPosition(t).z};
        t.SetLocalPosition(cache.LocalFor(t, world));
        cache.Moved(t.gameObject());  // a body whose object holds others (not the game's balls)
        rb->m_lastWritten = cache.WorldPosition(t);
        rb->m_lastAngle = cache.EulerZ(t);
        rb->m_written = true;
    }
}

namespace {
// The components of the object that have the handler (see Component::Call).
template <class F>
void ForEachComponent(GameObject& go, Component::Call call, F&& f)
{
    // Handlers may add or remove components; walk by index and re-check.
    const auto& list = go.components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->Overrides(call) && c->isActiveAndEnabled()) f(*c);
    }
}
}  // namespace

namespace {
// The two colliders of an event. A handler may destroy either (DestroyImmediate): once a handler
// has run, both are looked up again before the next one is called.
struct EventPair {
    Collider2D* a;
    Collider2D* b;
    ObjectId idA, idB;
    bool handled = false;  // a handler ran since the last look-up
    bool alive = true;     // once gone, gone for good

    EventPair(Collider2D* first, Collider2D* second) : a(first), b(second), idA(first->Id()), idB(second->Id()) {}
    bool BothAlive()
    {
        if (handled && alive) alive = Object::Resolve(idA) != nullptr && Object::Resolve(idB) != nullptr;
        handled = false;
        return alive;
    }
};
}  // namespace

void PhysicsSystem::DeliverEvents()
{
    for (const physics::ContactBeginEvent& e : m_world.ContactBeginEvents()) {
        Collider2D* a = ColliderOf(m_world.GetShapeUserData(e.shapeA));
        Collider2D* b = ColliderOf(m_world.GetShapeUserData(e.shapeB));
        if (!a || !b) continue;
        EventPair pair(a, b);
        Vector2 point{e.point.x, e.point.y}, normal{e.normal.x, e.normal.y};
        Vector2 rel{e.relativeVelocity.x, e.relativeVelocity.y};
        if (a->isActiveAndEnabled()) {
            Collision2D hit{b, a, &b->gameObject(), point, normal, rel};
            ForEachComponent(a->gameObject(), Component::ON_COLLISION_ENTER, [&](Component& c) {
                if (!pair.BothAlive()) return;
                pair.handled = true;
                c.OnCollisionEnter2D(hit);
            });
        }
        if (pair.BothAlive() && b->isActiveAndEnabled()) {
            Collision2D hit{a, b, &a->gameObject(), point, -normal, -rel};
            ForEachComponent(b->gameObject(), Component::ON_COLLISION_ENTER, [&](Component& c) {
                if (!pair.BothAlive()) return;
                pair.handled = true;
                c.OnCollisionEnter2D(hit);
            });
        }
    }
    for (const physics::OverlapEvent& e : m_world.OverlapBeginEvents()) {
        Collider2D* a = ColliderOf(m_world.GetShapeUserData(e.sensorShape));
        Collider2D* b = ColliderOf(m_world.GetShapeUserData(e.otherShape));
        if (!a || !b) continue;
        EventPair pair(a, b);
        if (a->isActiveAndEnabled())
            ForEachComponent(a->gameObject(), Component::ON_TRIGGER_ENTER, [&](Component& c) {
                if (!pair.BothAlive()) return;
                pair.handled = true;
                c.OnTriggerEnter2D(*b);
            });
        if (pair.BothAlive() && b->isActiveAndEnabled())
            ForEachComponent(b->gameObject(), Component::ON_TRIGGER_ENTER, [&](Component& c) {
                if (!pair.BothAlive()) return;
                pair.handled = true;
                c.OnTriggerEnter2D(*a);
            });
    }
}

bool PhysicsSystem::Busy() const
{
    if (!(Time::timeScale() > 0)) return false;
    const bool gravity = m_world.GetGravity().x != 0 || m_world.GetGravity().y != 0;
    for (const Rigidbody2D* rb : m_dynamic) {
        if (!rb || !rb->isActiveAndEnabled() || rb->bodyType() == RigidbodyType2D::Static) continue;
        const Vector2 v = rb->velocity();
        if (v.x != 0 || v.y != 0) return true;
        if (gravity && rb->bodyType() == RigidbodyType2D::Dynamic && rb->gravityScale() != 0) return true;
    }
    return false;
}

void PhysicsSystem::FixedStep(float dt)
{
    SyncFromTransforms();
    m_world.Step(dt);
    WriteBackDynamicBodies();
    DeliverEvents();
}

}  // namespace zb
