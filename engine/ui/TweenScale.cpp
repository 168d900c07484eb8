/*
 * Turns the eased factor into a local scale, mixed per frame.
 */
#include "engine/ui/TweenScale.hpp"

#include "engine/core/Transform.hpp"

namespace zb {

void TweenScale::Apply(float eased) { transform().SetLocalScale(Vector3::Lerp(from, to, eased)); }

}  // namespace zb
