#pragma once
// The ball shop: all 23 skins as tiles in a sideways list, owned ones in colour, the others as
// black silhouettes. The tile that comes to rest under the middle of the list is the choice; an
// owned choice shows its name and the select button, any other "???". Skins are won in the draw,
// never bought here.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"
#include "src/data/SaveRecords.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Grid;
class Label;
class TweenAlpha;
}  // namespace zb

class BallChangeManager : public Singleton<BallChangeManager> {
    ZB_COMPONENT(BallChangeManager)
public:
    zb::Ref<zb::GameObject> m_target;  // tile template: sprite, BallInfo, badge
    zb::Ref<zb::GameObject> m_trans;   // parent of the tiles
    zb::Ref<zb::Grid> m_grid;          // lays the tiles out left to right from x 0
    zb::Ref<zb::TweenAlpha> m_ta;      // fades the list in each time the shop is filled
    zb::Ref<zb::GameObject> m_sp;      // the scrolling list: its local x goes negative as it scrolls
    zb::Ref<zb::GameObject> m_buttonSelect;
    zb::Ref<zb::Label> m_ballName;

    static int32_t m_ballCount;  // tiles: MAX_BALL_COUNT
    // Seconds before a choice is made: 0.5 at start, 0.3 after each release of a tile.
    float m_time = 0.5f;
    int32_t m_nowSelect = -1;                         // item number of the choice, -1 for none
    bool m_isClick = false;                           // a tile is held down
    std::vector<zb::Ref<zb::GameObject>> m_ballinfo;  // the tiles in item order

    void SetData();
    // The tile the shop opens at: the last-numbered skin won and not yet seen (the draw marks
    // it), else the skin in use.
    static int32_t OpeningItem(const SaveRecords::UserData& user, int32_t count);
    void OnButtonSelect();
    void OnButtonBack();

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void LeaveToTitle();
};
