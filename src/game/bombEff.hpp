#pragma once
// The blast of a bomb block: two beams through the bomb, one along its column and one along its
// row, that open within 0.2 s and vanish after 0.3 s. The beams carry the tag "bomb"; every solid
// block they overlap takes one hit.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"

class GameObjectPool;
namespace zb {
class TweenScale;
}

class bombEff final : public zb::Component {
    ZB_COMPONENT(bombEff)
public:
    const zb::OperationTable& Operations() const override;
    zb::Ref<zb::GameObject> s;  // the beam along the column
    zb::Ref<zb::GameObject> g;  // the beam along the row
    zb::Ref<zb::TweenScale> sscale;
    zb::Ref<zb::TweenScale> gscale;
    zb::Ref<GameObjectPool> m_pool;
    float m_time = 0.3f;  // seconds left

    // Starts the blast at pos, in the coordinates of the row container's parent.
    void SetPos(zb::Vector3 pos);

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
};
