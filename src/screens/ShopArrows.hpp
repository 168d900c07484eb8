#pragma once
// The two arrows beside a shop's sideways list: each moves the list one tile its way and shows
// only while there is a tile that way. They sit in a panel above the list's, so the tiles never
// cover them; a press is a button's, so it never starts a drag of the list underneath.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"

namespace zb {
class ScrollView;
}

class ShopArrows : public zb::Component {
    ZB_COMPONENT(ShopArrows)
public:
    zb::Ref<zb::ScrollView> m_list;   // the list the arrows move
    zb::Ref<zb::GameObject> m_left;   // towards the first tile
    zb::Ref<zb::GameObject> m_right;  // towards the last tile

    void OnButtonLeft();
    void OnButtonRight();

    void Update() override;  // each arrow shows only while there is a tile its way
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void Step(int by);
    // The nearest shown tile `by` (-1 or 1) away from the one the list rests on or settles to;
    // -1 when there is none that way.
    int Neighbour(int by) const;
};
