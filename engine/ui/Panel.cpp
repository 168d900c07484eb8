/*
 * Finds the panel around this one, starting at the object's parent, and tests world points against
 * the clip rectangle.
 */
#include "engine/ui/Panel.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"

namespace zb {

Panel* Panel::ParentPanel() const
{
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Panel* p = o->GetComponent<Panel>()) return p;
    return nullptr;
}

bool Panel::ClipContainsWorld(Vector3 world) const
{
    if (!m_clipping) return true;
    Vector2 local = transform().InverseTransformPoint(world).xy();
    Vector2 d = local - (m_clipCenter + m_clipOffset);
    // The size is the full extent: a width of 720 accepts d.x from -360 to 360, edges included.
    return std::abs(d.x) <= m_clipSize.x * 0.5f && std::abs(d.y) <= m_clipSize.y * 0.5f;
}

}  // namespace zb
