#pragma once
// Tints the widget on the same object from one colour to another.
#include "engine/ui/Tween.hpp"

namespace zb {

class TweenColor : public Tween {
    ZB_COMPONENT(TweenColor)
public:
    Color from;
    Color to;

protected:
    void Apply(float eased) override;
};

}  // namespace zb
