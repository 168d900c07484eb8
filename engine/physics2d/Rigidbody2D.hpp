#pragma once
// A body in the physics world for this object. Colliders on the same object become its shapes;
// a collider on an object without a Rigidbody2D gets a static body of its own. Rigidbodies of
// parent objects are not shared with children's colliders: give each moving object its own.
//
// Dynamic bodies are moved by the physics and write their positions to the transform after every
// step; moving the transform from game code (a ball sliding home) teleports the body before the
// next step. Kinematic and static bodies follow their transforms.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace zb {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
    ZB_COMPONENT(Rigidbody2D)
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);

    RigidbodyType2D bodyType() const { return m_type; }
    void SetBodyType(RigidbodyType2D type);
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // Force: applied over the next fixed step (dv = F / mass * dt); Impulse: dv = J / mass.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    float gravityScale() const { return m_gravityScale; }
    void SetGravityScale(float s);
    float drag() const { return m_drag; }  // linear damping per second
    void SetDrag(float d);
    float mass() const { return m_mass; }
    void SetMass(float m);
    Vector2 position() const;  // the body's position as the physics last knew it

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For the colliders and the physics system.
    physics::BodyId EnsureBody();
    physics::BodyId body() const { return m_body; }

private:
    friend class PhysicsSystem;
    RigidbodyType2D m_type = RigidbodyType2D::Dynamic;
    float m_gravityScale = 1;
    float m_drag = 0;
    float m_mass = 1;
    Vector2 m_pendingVelocity;  // set before the body exists
    physics::BodyId m_body;
    int m_systemIndex = -1;  // place in the system's list of bodies
};

}  // namespace zb
