#include "engine/physics2d/PhysicsSystem.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"

namespace zb {

namespace {
physics::WorldSettings GameWorldSettings() {
    physics::WorldSettings s;
    s.cellSize = 100;  // one block
    return s;
}

// World placement of a transform, with the parent's frame cached: the balls of a volley share
// one parent, so computing it once per run of siblings keeps the sync cheap.
struct ParentFrameCache {
    const GameObject* parent = nullptr;
    Vector3 origin;
    float rotation = 0;
    Vector3 scale{1, 1, 1};

    Vector3 WorldPosition(const Transform& t) {
        GameObject* p = t.gameObject().parent();
        if (!p) return t.localPosition();
        if (p != parent) {
            parent = p;
            origin = p->transform().position();
            rotation = p->transform().eulerZ();
            scale = p->transform().lossyScale();
        }
        Vector3 l = t.localPosition();
        Vector2 turned = RotateDegrees({l.x * scale.x, l.y * scale.y}, rotation);
        return {origin.x + turned.x, origin.y + turned.y, origin.z + l.z * scale.z};
    }
};
}  // namespace

PhysicsSystem::PhysicsSystem() : m_world(GameWorldSettings()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Get() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetService<PhysicsSystem>()) return *s;
    PhysicsSystem* s = e.SetService(std::make_unique<PhysicsSystem>());
    e.AddSystem(s);
    return *s;
}

std::uint64_t PhysicsSystem::UserDataOf(const Collider2D* c) {
    ObjectId id = c->Id();
    return (std::uint64_t(id.index) << 32) | id.generation;
}

Collider2D* PhysicsSystem::ColliderOf(std::uint64_t userData) {
    ObjectId id{static_cast<uint32_t>(userData >> 32), static_cast<uint32_t>(userData & 0xFFFFFFFFu)};
    return static_cast<Collider2D*>(Object::Resolve(id));
}

void PhysicsSystem::Add(Collider2D* c) {
    if (c->m_systemIndex >= 0) return;
    c->m_systemIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back(c);
}

void PhysicsSystem::Remove(Collider2D* c) {
    if (c->m_systemIndex < 0) return;
    size_t i = static_cast<size_t>(c->m_systemIndex);
    m_colliders[i] = m_colliders.back();
    m_colliders[i]->m_systemIndex = static_cast<int>(i);
    m_colliders.pop_back();
    c->m_systemIndex = -1;
}

void PhysicsSystem::Add(Rigidbody2D* rb) {
    if (rb->m_systemIndex >= 0) return;
    rb->m_systemIndex = static_cast<int>(m_dynamic.size());
    m_dynamic.push_back(rb);
}

void PhysicsSystem::Remove(Rigidbody2D* rb) {
    if (rb->m_systemIndex < 0) return;
    size_t i = static_cast<size_t>(rb->m_systemIndex);
    m_dynamic[i] = m_dynamic.back();
    m_dynamic[i]->m_systemIndex = static_cast<int>(i);
    m_dynamic.pop_back();
    rb->m_systemIndex = -1;
}

void PhysicsSystem::SyncFromTransforms() {
    ParentFrameCache cache;
    // Bodies that follow their transforms: static colliders and kinematic/static rigidbodies.
    for (Collider2D* c : m_colliders) {
        Transform& t = c->transform();
        bool follows = m_world.GetType(c->m_body) != physics::BodyType::DYNAMIC;
        Vector3 scale = t.lossyScale();
        int layer = c->gameObject().layer();
        if (follows) {
            Vector3 pos = cache.WorldPosition(t);
            float angle = t.eulerZ();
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
        float angle = t.eulerZ();
        if (!rb->m_written || pos != rb->m_lastWritten || angle != rb->m_lastAngle)
            m_world.SetTransform(rb->body(), {pos.x, pos.y}, angle * DEG2RAD);
    }
}

void PhysicsSystem::WriteBackDynamicBodies() {
    ParentFrameCache cache;
    for (Rigidbody2D* rb : m_dynamic) {
        if (rb->bodyType() != RigidbodyType2D::Dynamic) continue;
        Transform& t = rb->transform();
        physics::Vec2 p = m_world.GetPosition(rb->body());
        Vector3 world{p.x, p.y, cache.WorldPosition(t).z};
        GameObject* parent = t.gameObject().parent();
        if (parent) t.SetLocalPosition(parent->transform().InverseTransformPoint(world));
        else t.SetLocalPosition(world);
        rb->m_lastWritten = cache.WorldPosition(t);
        rb->m_lastAngle = t.eulerZ();
        rb->m_written = true;
    }
}

namespace {
template <class F>
void ForEachComponent(GameObject& go, F&& f) {
    // Handlers may add or remove components; walk by index and re-check.
    const auto& list = go.components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->isActiveAndEnabled()) f(*c);
    }
}
}  // namespace

void PhysicsSystem::DeliverEvents() {
    for (const physics::ContactBeginEvent& e : m_world.ContactBeginEvents()) {
        Ref<Collider2D> a(ColliderOf(m_world.GetShapeUserData(e.shapeA)));
        Ref<Collider2D> b(ColliderOf(m_world.GetShapeUserData(e.shapeB)));
        if (!a || !b) continue;
        Vector2 point{e.point.x, e.point.y}, normal{e.normal.x, e.normal.y};
        Vector2 rel{e.relativeVelocity.x, e.relativeVelocity.y};
        if (a->isActiveAndEnabled()) {
            Collision2D hit{b.get(), a.get(), &b->gameObject(), point, normal, rel};
            ForEachComponent(a->gameObject(), [&](Component& c) { if (a && b) c.OnCollisionEnter2D(hit); });
        }
        if (a && b && b->isActiveAndEnabled()) {
            Collision2D hit{a.get(), b.get(), &a->gameObject(), point, -normal, -rel};
            ForEachComponent(b->gameObject(), [&](Component& c) { if (a && b) c.OnCollisionEnter2D(hit); });
        }
    }
    for (const physics::OverlapEvent& e : m_world.OverlapBeginEvents()) {
        Ref<Collider2D> a(ColliderOf(m_world.GetShapeUserData(e.sensorShape)));
        Ref<Collider2D> b(ColliderOf(m_world.GetShapeUserData(e.otherShape)));
        if (!a || !b) continue;
        if (a->isActiveAndEnabled())
            ForEachComponent(a->gameObject(), [&](Component& c) { if (a && b) c.OnTriggerEnter2D(*b); });
        if (a && b && b->isActiveAndEnabled())
            ForEachComponent(b->gameObject(), [&](Component& c) { if (a && b) c.OnTriggerEnter2D(*a); });
    }
}

void PhysicsSystem::FixedStep(float dt) {
    SyncFromTransforms();
    m_world.Step(dt);
    WriteBackDynamicBodies();
    DeliverEvents();
}

}  // namespace zb
