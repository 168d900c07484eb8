#pragma once
// The animated capsule machine of the draw. Its animation raises two events, the reveal and the
// end, which are passed on to the draw screen.
#include "engine/core/OperationTable.hpp"
#include "src/framework/QVAni.hpp"

class GachaAnimation : public QVAni {
    ZB_COMPONENT(GachaAnimation)
public:
    void Start() override;
    void SetGachaName();
    void EndGachaAni();
    const zb::OperationTable& Operations() const override;
};
