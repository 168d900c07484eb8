/*
 * Turns the eased factor into a position relative to the parent.
 */
#include "engine/ui/TweenPosition.hpp"

#include "engine/core/Transform.hpp"

namespace zb {

void TweenPosition::Apply(float eased) { transform().SetLocalPosition(Vector3::Lerp(from, to, eased)); }

}  // namespace zb
