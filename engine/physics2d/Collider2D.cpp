/*
 * Turns a collider component into a shape in the physics world and takes it out again. Enabling
 * runs CreateShape, which picks the body, fills the common shape settings and leaves the geometry
 * to the box or circle class through MakeShape; disabling and destroying run DestroyShape. Setters
 * store the new value first, so a later CreateShape uses it, and then pass it to the live shape.
 * Sizes and offsets are kept unscaled and multiplied by the transform's scale whenever geometry is
 * computed.
 */
#include "engine/physics2d/Collider2D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/physics2d/PhysicsSystem.hpp"
#include "engine/physics2d/Rigidbody2D.hpp"

namespace zb {

// A copy (Instantiate) gets a shape of its own when it is enabled.
Collider2D::Collider2D(const Collider2D& o)
    : Component(o), m_isTrigger(o.m_isTrigger), m_offset(o.m_offset), m_bounciness(o.m_bounciness),
      m_friction(o.m_friction)
{
}

// Disabling a collider leaves this count alone; it moves only when the object itself is freed,
// which is what makes kept pointers stale.
Collider2D::~Collider2D() { ++s_freed; }

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody2D>(); }

// With a Rigidbody2D the shape joins that body. Without one the collider makes a static body at
// the transform's position and angle, and m_ownBody records that it must also destroy it.
void Collider2D::CreateShape()
{
    PhysicsSystem& sys = PhysicsSystem::Get();
    physics::World& world = sys.world();
    physics::BodyId body;
    if (Rigidbody2D* rb = attachedRigidbody()) {
        body = rb->EnsureBody();
    } else {
        physics::BodyDef def;
        def.type = physics::BodyType::STATIC;
        Vector3 p = transform().position();
        def.position = {p.x, p.y};
        def.angle = transform().eulerZ() * DEG2RAD;
        m_ownBody = world.CreateBody(def);
        body = m_ownBody;
    }
    physics::ShapeDef def;
    // The layer is clamped to 0..31, so 40 becomes 31, while m_syncedLayer below keeps the
    // object's unclamped value.
    def.layer = static_cast<std::uint32_t>(std::clamp(gameObject().layer(), 0, 31));
    def.sensor = m_isTrigger;
    def.restitution = m_bounciness;
    def.friction = m_friction;
    Vector3 scale = transform().lossyScale();
    m_body = body;
    MakeShape(world, body, def, scale);
    m_syncedScale = scale;
    m_syncedLayer = gameObject().layer();
    sys.Add(this);
}

void Collider2D::DestroyShape()
{
    PhysicsSystem& sys = PhysicsSystem::Get();
    // Unregister while m_shape and m_body still hold their ids; they are cleared only after the
    // shape is gone.
    sys.Remove(this);
    sys.world().DestroyShape(m_shape);
    m_shape = {};
    m_body = {};
    // Non-null only for the static body made in CreateShape. A Rigidbody2D's body is left alone,
    // as the collider doesn't own it.
    if (!m_ownBody.IsNull()) {
        sys.world().DestroyBody(m_ownBody);
        m_ownBody = {};
    }
}

void Collider2D::Rebuild()
{
    if (m_systemIndex < 0) return;  // not in the world now; the next enable builds it fresh
    // The full round trip also chooses the body again, so a Rigidbody2D gained or lost since the
    // last build is taken into account.
    DestroyShape();
    CreateShape();
}

void Collider2D::OnEnable() { CreateShape(); }
void Collider2D::OnDisable() { DestroyShape(); }
void Collider2D::OnDestroy() { DestroyShape(); }

void Collider2D::SetTrigger(bool trigger)
{
    m_isTrigger = trigger;
    PhysicsSystem::Get().world().SetSensor(m_shape, trigger);
}
void Collider2D::SetOffset(Vector2 offset)
{
    m_offset = offset;
    // Outside the world the stored offset is enough: the next CreateShape reads it.
    if (m_systemIndex < 0) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.Unsync(this);
    UpdateGeometry(sys.world(), transform().lossyScale());
}
void Collider2D::SetBounciness(float b)
{
    m_bounciness = b;
    PhysicsSystem::Get().world().SetRestitution(m_shape, b);
}
void Collider2D::SetFriction(float f)
{
    m_friction = f;
    PhysicsSystem::Get().world().SetFriction(m_shape, f);
}

// ---- boxes ------------------------------------------------------------------------------------

physics::Box BoxCollider2D::BoxFor(Vector3 scale) const
{
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    physics::Box b;
    // The offset keeps the scale's sign, so a mirrored object mirrors its box centre, while the
    // extents use the absolute scale. Size 100 at scale -0.7 gives a half extent of 35. The 0.001
    // floor keeps a zero size or scale from producing an empty box.
    b.center = {offset().x * scale.x, offset().y * scale.y};
    b.halfExtents = {std::max(m_size.x * sx * 0.5f, 0.001f), std::max(m_size.y * sy * 0.5f, 0.001f)};
    return b;
}

bool BoxCollider2D::MakeShape(physics::World& world, physics::BodyId body, const physics::ShapeDef& def, Vector3 scale)
{
    m_shape = world.CreateBoxShape(body, def, BoxFor(scale));
    return !m_shape.IsNull();
}

void BoxCollider2D::UpdateGeometry(physics::World& world, Vector3 scale) { world.SetBox(m_shape, BoxFor(scale)); }

void BoxCollider2D::SetSize(Vector2 size)
{
    m_size = size;
    if (!m_shape.IsNull()) UpdateGeometry(PhysicsSystem::Get().world(), transform().lossyScale());
}

// ---- circles ----------------------------------------------------------------------------------

physics::Circle CircleCollider2D::CircleFor(Vector3 scale) const
{
    // A circle can't become an ellipse, so the larger axis wins: radius 12 at scale (2, -3) gives
    // 36. The centre still scales per axis, with sign.
    float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
    physics::Circle c;
    c.center = {offset().x * scale.x, offset().y * scale.y};
    c.radius = std::max(m_radius * s, 0.001f);
    return c;
}

bool CircleCollider2D::MakeShape(physics::World& world, physics::BodyId body, const physics::ShapeDef& def,
                                 Vector3 scale)
{
    m_shape = world.CreateCircleShape(body, def, CircleFor(scale));
    return !m_shape.IsNull();
}

void CircleCollider2D::UpdateGeometry(physics::World& world, Vector3 scale)
{
    world.SetCircle(m_shape, CircleFor(scale));
}

void CircleCollider2D::SetRadius(float r)
{
    m_radius = r;
    if (!m_shape.IsNull()) UpdateGeometry(PhysicsSystem::Get().world(), transform().lossyScale());
}

}  // namespace zb
