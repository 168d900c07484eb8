#pragma once
// Shrinks a tile of a scrolling list with its distance from the list's middle, so the tile under
// the middle stands out: full size at the middle, down to 30% a cell width away and beyond.
#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace zb {
class Panel;
class Widget;
}  // namespace zb

class coverFlowUnit : public zb::Component {
    ZB_COMPONENT(coverFlowUnit)
public:
    zb::Transform* mTrans = nullptr;  // the tile's own transform, taken when it is created
    zb::Ref<zb::Panel> mPanel;        // the clipping panel of the list
    zb::Ref<zb::Widget> mWidget;      // the tile's widget, taken before the first frame
    float cellWidth = 300;            // UI units; always 300 from the first frame on
    float downScale = 0.7f;           // scale lost over one cell width; always 0.7 from the first frame on
    float pos = 0;                    // last offset of the tile from the list's middle
    float dist = 0;                   // last distance from the middle, clamped to 0 .. cellWidth

    // The scale of a tile `offset` units from the middle.
    static float ScaleAt(float offset, float cellWidth, float downScale);

    coverFlowUnit() = default;
    coverFlowUnit(const coverFlowUnit& other);  // a copied tile points at its own transform

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void VisitRefs(const zb::RefVisitor& v) override
    {
        v(mPanel);
        v(mWidget);
    }
};
