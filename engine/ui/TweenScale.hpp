#pragma once
// Moves the object's local scale from `from` to `to`.
#include "engine/ui/Tween.hpp"

namespace zb {

class TweenScale : public Tween {
    ZB_COMPONENT(TweenScale)
public:
    Vector3 from = Vector3::One();
    Vector3 to = Vector3::One();

protected:
    void Apply(float eased) override;
};

}  // namespace zb
