#pragma once
// Fades the widget on the same object, or the panel there when it has no widget.
#include "engine/ui/Tween.hpp"

namespace zb {

class TweenAlpha : public Tween {
    ZB_COMPONENT(TweenAlpha)
public:
    float from = 1;
    float to = 1;

protected:
    void Apply(float eased) override;
};

}  // namespace zb
