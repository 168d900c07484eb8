#pragma once
// The draw: for 100 coins one of the 23 ball skins at random, owned or not, revealed by the
// capsule machine's animation. The only way to win ball skins.
//   idle (draw, back) -> draw -> drawing (no buttons) -> end event -> result (done, back) -> done -> idle
// Leaving the result with back keeps it: coming back shows it again with done still offered.
#include <cstdint>

#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Label;
class Sprite;
}  // namespace zb
class GachaAnimation;

class GachaManager : public Singleton<GachaManager> {
    ZB_COMPONENT(GachaManager)
public:
    static constexpr int32_t PRICE = 100;  // a draw needs more than this

    zb::Ref<GachaAnimation> m_ani;
    bool m_isStart = false;  // from a draw until the result is confirmed with done
    zb::Ref<zb::GameObject> m_buttonBack;
    zb::Ref<zb::GameObject> m_buttonGet;      // draw
    zb::Ref<zb::GameObject> m_buttonGetDone;  // done
    zb::Ref<zb::Label> m_ballName;
    zb::Ref<zb::Sprite> m_ballSprite;
    zb::Ref<zb::GameObject> m_blackBG;  // dark backdrop from the reveal until done
    zb::Ref<zb::Label> m_coin;

    void Init();
    void OnButtonStartGacha();
    void OnButtonDone();
    void OnButtonBack();
    void SetGachaName();
    void EndGachaAni();

    void Start() override;
    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;
};
