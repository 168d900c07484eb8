/*
 * Rewinds each tween found under the object before playing it, so no piece carries on mid-way.
 */
#include "src/screens/BurstEffect.hpp"

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Tween.hpp"

void BurstEffect::OnEnable()
{
    std::vector<zb::Tween*> pieces;
    gameObject().GetComponentsInChildren(pieces, true);
    for (zb::Tween* piece : pieces) {
        piece->ResetToBeginning();
        piece->PlayForward();
    }
}
