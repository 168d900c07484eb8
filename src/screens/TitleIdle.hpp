#pragma once
// The title's slow motion (the logo's drift, the skin's breathing) plays for a few breaths each
// time the title shows, then comes to rest at its start: a title left alone stops being redrawn,
// as every still screen does.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace zb {
class Tween;
}

class TitleIdle final : public zb::Component {
    ZB_COMPONENT(TitleIdle)
public:
    std::vector<zb::Ref<zb::Tween>> m_motion;      // endless ping-pong tweens of the title
    static constexpr float MOTION_SECONDS = 7.0f;  // real seconds of motion per showing
    // A tween stops once it is back this close to its start, where stopping shows no jump.
    static constexpr float REST_FACTOR = 0.03f;

    void OnEnable() override;
    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    float m_shownFor = 0;
};
