/*
 * Turns the eased factor into a colour for the object's widget; without a widget nothing happens.
 */
#include "engine/ui/TweenColor.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

void TweenColor::Apply(float eased)
{
    if (auto* w = gameObject().GetComponent<Widget>()) w->SetColor(Color::Lerp(from, to, eased));
}

}  // namespace zb
