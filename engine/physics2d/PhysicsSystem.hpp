#pragma once
// Runs the physics world inside the engine's fixed step: moves bodies to where game code put
// their transforms, steps the world, writes dynamic bodies back to their transforms, then hands
// the step's contacts and overlaps to the components of both objects. One per engine, made on
// first use.
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/World.hpp"

namespace zb {

class GameObject;
class Collider2D;
class Rigidbody2D;

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    static PhysicsSystem& Get();  // the current engine's, made on first use
    physics::World& world() { return m_world; }

    void FixedStep(float dt) override;

    // Where the fixed steps' time goes, for benches: while timing is on, each step notes how
    // long, in microseconds, it took to move the bodies to their transforms, to step the world,
    // to write the positions back and to hand the contacts to the handlers.
    struct StepTimes {
        double sync = 0, world = 0, writeBack = 0, deliver = 0;
    };
    void SetTiming(bool on) { m_timing = on; }
    const StepTimes& lastStepTimes() const { return m_lastTimes; }
    // While time runs, a body that moves (or that gravity will move) moves the picture.
    bool Busy() const override;

    // Bookkeeping for the components.
    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    void Add(Rigidbody2D* rb);
    void Remove(Rigidbody2D* rb);
    // rb has a new body or type, or was placed anew: the next step takes its transform as it is.
    void Renew(const Rigidbody2D* rb);
    // c's shape changed outside a transform (its offset): the next step places it again.
    void Unsync(const Collider2D* c);
    // The collider of a live shape (nullptr for a stale or null id). A shape lives exactly as long
    // as its collider is in the system's list: both are made and dropped together.
    Collider2D* ColliderOfShape(physics::ShapeId shape) const
    {
        if (shape.index1 >= m_shapeOwners.size()) return nullptr;
        const ShapeOwner& owner = m_shapeOwners[shape.index1];
        return owner.shape == shape ? owner.collider : nullptr;
    }

    size_t colliderCount() const { return m_colliders.size(); }

private:
    void SyncFromTransforms();
    void Follow(GameObject& o);  // o carries a collider or body of the system now
    void WriteBackDynamicBodies();
    void DeliverEvents();
    struct EventPair;
    static void FindHandlers(Collider2D& c);
    static bool Unheard(const Collider2D& c, int kind);
    template <class F>
    static void ForEachHandler(EventPair& pair, Collider2D& own, int kind, F&& f);

    // What every fixed step reads of every collider, kept in the system's own list: the walk
    // that finds nothing changed touches only these and the object's transform.
    struct ColliderSlot {
        Collider2D* collider = nullptr;
        GameObject* object = nullptr;  // the collider's
        std::uint64_t syncedAt = 0;    // Transform::changeClock() when last synced
        bool synced = false;
        bool follows = false;  // the body followed the transform when last synced
    };
    // The same for every rigidbody, with what the write-back leaves for the next sync: a step
    // reads and writes only these and the object's transform, never the component.
    struct BodySlot {
        Rigidbody2D* body = nullptr;
        GameObject* object = nullptr;  // the rigidbody's
        physics::BodyId id{};          // its body
        std::uint64_t writtenAt = 0;   // Transform::changeClock() after the last write
        Vector3 lastWritten{};         // the transform's world position written after the last step
        float lastAngle = 0;
        bool dynamic = false;  // of type Dynamic
        bool written = false;  // written back since the body was made, enabled or retyped
    };
    struct ShapeOwner {
        physics::ShapeId shape;
        Collider2D* collider = nullptr;
    };

    physics::World m_world;
    std::vector<ColliderSlot> m_colliders;  // enabled colliders
    std::vector<BodySlot> m_dynamic;        // enabled rigidbodies of any type
    std::vector<ShapeOwner> m_shapeOwners;  // by shape index: the collider of each live shape
    // Transform::changeClock() after the last write-back when no followed transform changed
    // but by the bodies' own moves, and nothing was added to the system or changed in it since
    // the sync before it; 0 otherwise. Until a followed transform changes, a sync has nothing to
    // do.
    std::uint64_t m_quietSince = 0;
    bool m_timing = false;
    StepTimes m_lastTimes;
};

}  // namespace zb
