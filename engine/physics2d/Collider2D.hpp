#pragma once
// A shape in the physics world. Solid colliders make circles bounce; trigger colliders
// (isTrigger) only report overlaps (OnTriggerEnter2D). The shape takes the object's layer, and
// follows the transform's position, rotation and scale (a block turned 45° and scaled 0.7 is a
// diamond). Contacts and overlaps reach every component of both objects after the physics step.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace zb::physics {
class World;
}

namespace zb {

class Rigidbody2D;

class Collider2D : public Component {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    // How many colliders have been freed so far: while it stays the same, every collider seen
    // since is still there (the contact delivery checks this instead of looking each one up).
    static std::uint64_t FreedCount() { return s_freed; }

    bool isTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger);
    Vector2 offset() const { return m_offset; }
    void SetOffset(Vector2 offset);
    float bounciness() const { return m_bounciness; }
    void SetBounciness(float b);
    float friction() const { return m_friction; }
    void SetFriction(float f);
    Rigidbody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    physics::ShapeId shape() const { return m_shape; }

protected:
    // Shape geometry in the body's frame for the current transform scale.
    virtual bool MakeShape(physics::World& world, physics::BodyId body, const physics::ShapeDef& def,
                           Vector3 scale) = 0;
    virtual void UpdateGeometry(physics::World& world, Vector3 scale) = 0;
    void Rebuild();

    physics::ShapeId m_shape;

private:
    friend class PhysicsSystem;
    friend class Rigidbody2D;
    void CreateShape();
    void DestroyShape();

    // First, beside the component's own fields: what the physics step reads of every collider
    // in a contact (the delivery).
    // The components of the object with contact (0) and overlap (1) handlers and their places
    // in its list, as of m_handlersOf (the object's componentsVersion()); TOO_MANY_HANDLERS:
    // walk them all.
    static constexpr int HANDLER_SLOTS = 4;
    static constexpr std::uint8_t TOO_MANY_HANDLERS = 0xFF;
    std::uint8_t m_handlerCount[2] = {};
    std::uint8_t m_handlerIndex[2][HANDLER_SLOTS] = {};
    std::uint64_t m_handlersOf = 0;
    Component* m_handlers[2][HANDLER_SLOTS] = {};

    bool m_isTrigger = false;
    Vector2 m_offset;
    float m_bounciness = 0;
    float m_friction = 0;
    physics::BodyId m_body;     // the body the shape is on
    physics::BodyId m_ownBody;  // when there is no Rigidbody2D on the object
    int m_systemIndex = -1;
    Vector3 m_syncedPosition, m_syncedScale;
    float m_syncedAngle = 0;
    int m_syncedLayer = -1;
    static inline std::uint64_t s_freed = 0;
};

class BoxCollider2D final : public Collider2D {
    ZB_COMPONENT(BoxCollider2D)
public:
    Vector2 size() const { return m_size; }
    void SetSize(Vector2 size);

protected:
    bool MakeShape(physics::World& world, physics::BodyId body, const physics::ShapeDef& def, Vector3 scale) override;
    void UpdateGeometry(physics::World& world, Vector3 scale) override;

private:
    physics::Box BoxFor(Vector3 scale) const;
    Vector2 m_size{100, 100};
};

class CircleCollider2D final : public Collider2D {
    ZB_COMPONENT(CircleCollider2D)
public:
    float radius() const { return m_radius; }
    void SetRadius(float r);

protected:
    bool MakeShape(physics::World& world, physics::BodyId body, const physics::ShapeDef& def, Vector3 scale) override;
    void UpdateGeometry(physics::World& world, Vector3 scale) override;

private:
    physics::Circle CircleFor(Vector3 scale) const;
    float m_radius = 12;
};

// What OnCollisionEnter2D receives: the other side of the contact.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    GameObject* gameObject = nullptr;     // the other object
    Vector2 point;
    Vector2 normal;            // pointing from the other shape towards this object's shape
    Vector2 relativeVelocity;  // this body's velocity minus the other's
};

}  // namespace zb
