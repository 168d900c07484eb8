#pragma once
// The background shop: all 29 backgrounds as tiles in a sideways list, always in colour, with
// the coins and a badge on newly bought ones. Opened from the title it only selects an owned
// background; opened from the game-end screen it only buys one not owned yet, for 100 coins.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Grid;
class Label;
class TweenAlpha;
class TweenColor;
}  // namespace zb

class BGChangeManager : public Singleton<BGChangeManager> {
    ZB_COMPONENT(BGChangeManager)
public:
    static constexpr int32_t PRICE = 100;  // every background; buying needs more than this

    zb::Ref<zb::Label> m_coin;
    zb::Ref<zb::GameObject> m_target;  // tile template: sprite, BGInfo, badge
    zb::Ref<zb::GameObject> m_trans;   // parent of the tiles
    zb::Ref<zb::Grid> m_grid;
    zb::Ref<zb::TweenAlpha> m_ta;            // fades the list in each time the shop is filled
    zb::Ref<zb::GameObject> m_sp;            // the scrolling list: its local x goes negative as it scrolls
    zb::Ref<zb::GameObject> m_buttonSelect;  // title mode
    zb::Ref<zb::GameObject> m_buttonBuy;     // end mode
    zb::Ref<zb::Label> m_ballName;
    // Under a locked background in select mode: its price and where it is bought.
    zb::Ref<zb::GameObject> m_lockedHint;
    static constexpr const char* LOCKED_HINT = "100 coins: buy it in SCENES after a game";
    zb::Ref<zb::TweenColor> m_tc;        // flashes on a purchase
    zb::Ref<zb::GameObject> m_particle;  // the purchase's particle burst

    static int32_t m_ballCount;                       // tiles: MAX_BG_COUNT
    float m_time = 0.5f;                              // seconds before a choice is made (0.3 after each release)
    int32_t m_nowSelect = -1;                         // item number of the choice, -1 for none
    bool m_isClick = false;                           // a tile is held down
    bool m_isTitle = false;                           // opened from the title (select) or the game-end screen (buy)
    std::vector<zb::Ref<zb::GameObject>> m_ballinfo;  // the tiles in item order

    void SetData(bool isTitle);
    void OnButtonBuyBg();
    void OnButtonSelect();
    void OnButtonBack();

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void SetButton(const zb::Ref<zb::GameObject>& button, bool shown);
    void HideParticle();
    void LeaveToTitle();
};
