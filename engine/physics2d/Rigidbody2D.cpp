/*
 * Ties the component's settings to a body in the physics world, made by the first call that needs
 * one. The fields hold velocity, gravity scale, drag and mass until then, and setters write the
 * field first and the world only once a body exists. Enabling places and lists the body, disabling
 * switches it off but keeps it, and destroying frees it.
 */
#include "engine/physics2d/Rigidbody2D.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/physics2d/PhysicsSystem.hpp"

namespace zb {

namespace {
physics::BodyType ToWorld(RigidbodyType2D t)
{
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return physics::BodyType::DYNAMIC;
        case RigidbodyType2D::Kinematic:
            return physics::BodyType::KINEMATIC;
        case RigidbodyType2D::Static:
            break;
    }
    return physics::BodyType::STATIC;
}
}  // namespace

// A copy (Instantiate) gets a body of its own when it is enabled.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o), m_type(o.m_type), m_gravityScale(o.m_gravityScale), m_drag(o.m_drag), m_mass(o.m_mass)
{
}

physics::BodyId Rigidbody2D::EnsureBody()
{
    physics::World& world = PhysicsSystem::Get().world();
    // A body that is still valid is returned untouched; a null or stale id gets a new body built
    // from the fields.
    if (world.IsValid(m_body)) return m_body;
    physics::BodyDef def;
    def.type = ToWorld(m_type);
    Vector3 p = transform().position();
    def.position = {p.x, p.y};
    def.angle = transform().eulerZ() * DEG2RAD;
    def.gravityScale = m_gravityScale;
    def.linearDrag = m_drag;
    def.mass = m_mass;
    def.linearVelocity = {m_pendingVelocity.x, m_pendingVelocity.y};
    def.enabled = isActiveAndEnabled();
    m_body = world.CreateBody(def);
    // Does nothing while this component is not in the system's list; for a listed one it replaces
    // the slot's old body id.
    PhysicsSystem::Get().Renew(this);
    return m_body;
}

void Rigidbody2D::OnEnable()
{
    EnsureBody();
    PhysicsSystem& sys = PhysicsSystem::Get();
    // A body re-enabled where game code left it (a pooled ball shown again).
    Vector3 p = transform().position();
    // A switched-off body is not in the system's list, so no step has moved it along with its
    // transform.
    sys.world().SetTransform(m_body, {p.x, p.y}, transform().eulerZ() * DEG2RAD);
    sys.world().SetEnabled(m_body, true);
    sys.Add(this);
    // Add returns early if this is already listed, so the slot is renewed here in either case.
    sys.Renew(this);
    // Colliders enabled before this body existed sit on bodies of their own: move them over.
    for (Collider2D* c : gameObject().GetComponents<Collider2D>())
        if (!c->m_ownBody.IsNull()) c->Rebuild();
}

void Rigidbody2D::OnDisable()
{
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.world().SetEnabled(m_body, false);
    sys.Remove(this);
}

void Rigidbody2D::OnDestroy()
{
    PhysicsSystem& sys = PhysicsSystem::Get();
    // Returns at once if OnDisable already took this off the list; otherwise no slot is left
    // holding the destroyed body's id.
    sys.Remove(this);
    sys.world().DestroyBody(m_body);
    m_body = {};
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    m_type = type;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.world().SetType(m_body, ToWorld(type));
    sys.Renew(this);
    transform().Reshaped();  // its colliders now follow the transform, or no longer do
}

Vector2 Rigidbody2D::velocity() const
{
    if (m_body.IsNull()) return m_pendingVelocity;
    physics::Vec2 v = PhysicsSystem::Get().world().GetLinearVelocity(m_body);
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v)
{
    // Kept even when a body exists, so a body made later starts with the last velocity set here,
    // not one the physics reached.
    m_pendingVelocity = v;
    if (!m_body.IsNull()) PhysicsSystem::Get().world().SetLinearVelocity(m_body, {v.x, v.y});
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    // A force has no pending field to wait in, so the body must exist first.
    if (m_body.IsNull()) EnsureBody();
    PhysicsSystem::Get().world().AddForce(m_body, {force.x, force.y},
                                          mode == ForceMode2D::Force ? physics::ForceMode::FORCE
                                                                     : physics::ForceMode::IMPULSE);
}

void Rigidbody2D::SetGravityScale(float s)
{
    m_gravityScale = s;
    if (!m_body.IsNull()) PhysicsSystem::Get().world().SetGravityScale(m_body, s);
}

void Rigidbody2D::SetDrag(float d)
{
    // Negative drag becomes 0: -0.5 is stored as 0.
    m_drag = d < 0 ? 0 : d;
    if (!m_body.IsNull()) PhysicsSystem::Get().world().SetLinearDrag(m_body, m_drag);
}

void Rigidbody2D::SetMass(float m)
{
    // Written this way round so that NaN is refused along with zero and negatives; the old mass
    // stays.
    if (!(m > 0)) return;
    m_mass = m;
    if (!m_body.IsNull()) PhysicsSystem::Get().world().SetMass(m_body, m);
}

Vector2 Rigidbody2D::position() const
{
    if (m_body.IsNull()) return transform().position().xy();
    physics::Vec2 p = PhysicsSystem::Get().world().GetPosition(m_body);
    return {p.x, p.y};
}

}  // namespace zb
