#pragma once
// A one-shot effect made of tweened pieces (sparks flying out, a flash fading) that plays from
// its start every time its object is shown, so hiding and showing it again restarts the burst.
#include "engine/core/Component.hpp"

class BurstEffect : public zb::Component {
    ZB_COMPONENT(BurstEffect)
public:
    void OnEnable() override;
};
