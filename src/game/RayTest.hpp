#pragma once
// A developer probe: casts a ray through the physics world every frame and logs what it hits.
// It has no effect on play.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"

class RayTest final : public zb::Component {
    ZB_COMPONENT(RayTest)
public:
    zb::Ref<zb::GameObject> start;  // the ray's origin
    zb::Vector2 direction{0, 1};

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override { v(start); }
};
