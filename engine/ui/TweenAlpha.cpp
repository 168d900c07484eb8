/*
 * Mixes two alphas by the eased factor: from 1 to 0 at 0.25 gives 0.75.
 */
#include "engine/ui/TweenAlpha.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

void TweenAlpha::Apply(float eased)
{
    float a = from + (to - from) * eased;
    // The widget comes first: on an object with both, the panel's alpha is left alone.
    if (auto* w = gameObject().GetComponent<Widget>())
        w->SetAlpha(a);
    else if (auto* p = gameObject().GetComponent<Panel>())
        p->SetAlpha(a);
}

}  // namespace zb
