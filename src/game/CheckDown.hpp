#pragma once
// On the field's floor: stops a ball that comes down after touching something since it was fired.
// A ball that reaches the floor before any counted contact keeps going.
#include "engine/core/Component.hpp"

namespace zb {
struct Collision2D;
}

class CheckDown final : public zb::Component {
    ZB_COMPONENT(CheckDown)
public:
    void OnCollisionEnter2D(const zb::Collision2D& c) override;
};
