#pragma once
// Moves the object's local position from `from` to `to`.
#include "engine/ui/Tween.hpp"

namespace zb {

class TweenPosition : public Tween {
    ZB_COMPONENT(TweenPosition)
public:
    Vector3 from;
    Vector3 to;

protected:
    void Apply(float eased) override;
};

}  // namespace zb
