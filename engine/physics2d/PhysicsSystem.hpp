#pragma once
// Runs the physics world inside the engine's fixed step: moves bodies to where game code put
// their transforms, steps the world, writes dynamic bodies back to their transforms, then hands
// the step's contacts and overlaps to the components of both objects. One per engine, made on
// first use.
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/physics/World.hpp"

namespace zb {

class Collider2D;
class Rigidbody2D;

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    static PhysicsSystem& Get();  // the current engine's, made on first use
    physics::World& world() { return m_world; }

    void FixedStep(float dt) override;
    // While time runs, a body that moves (or that gravity will move) moves the picture.
    bool Busy() const override;

    // Bookkeeping for the components.
    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    void Add(Rigidbody2D* rb);
    void Remove(Rigidbody2D* rb);
    static std::uint64_t UserDataOf(const Collider2D* c);
    static Collider2D* ColliderOf(std::uint64_t userData);

    size_t colliderCount() const { return m_colliders.size(); }

private:
    void SyncFromTransforms();
    void WriteBackDynamicBodies();
    void DeliverEvents();
    struct EventPair;
    static void FindHandlers(Collider2D& c);
    template <class F>
    static void ForEachHandler(EventPair& pair, Collider2D& own, int kind, F&& f);

    physics::World m_world;
    std::vector<Collider2D*> m_colliders;  // enabled colliders
    std::vector<Rigidbody2D*> m_dynamic;   // enabled rigidbodies of any type
};

}  // namespace zb
