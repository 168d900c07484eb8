#pragma once
// One tile of the background shop: which background it shows and its new-item badge. Holding a
// tile tells the shop the finger is on the list, so no choice is made while it is dragged.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"

class BGInfo : public zb::Component {
    ZB_COMPONENT(BGInfo)
public:
    int32_t m_index = -1;           // the background's item number
    zb::Ref<zb::GameObject> m_new;  // the tile's badge

    void OnButtonPress();
    void OnButtonRelease();

    void VisitRefs(const zb::RefVisitor& v) override { v(m_new); }
    const zb::OperationTable& Operations() const override;
};
