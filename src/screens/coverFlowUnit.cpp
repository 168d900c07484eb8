/*
 * Each fixed step measures how far the tile is from the list's middle and sets a uniform scale
 * from that distance.
 */
#include "src/screens/coverFlowUnit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Widget.hpp"

// mTrans is left null here, not copied, until Awake sets it to the copy's own transform.
coverFlowUnit::coverFlowUnit(const coverFlowUnit& other)
    : zb::Component(other), mPanel(other.mPanel), mWidget(other.mWidget), cellWidth(other.cellWidth),
      downScale(other.downScale), pos(other.pos), dist(other.dist)
{
}

float coverFlowUnit::ScaleAt(float offset, float cellWidth, float downScale)
{
    if (cellWidth <= 0) return 1;
    float d = std::clamp(std::fabs(offset), 0.0f, cellWidth);
    // With width 300 and downScale 0.7, an offset of 150 gives (300 - 105) / 300 = 0.65.
    return (cellWidth - d * downScale) / cellWidth;
}

void coverFlowUnit::Awake() { mTrans = &transform(); }

void coverFlowUnit::Start()
{
    mWidget = gameObject().GetComponent<zb::Widget>();
    cellWidth = 300;
    downScale = 0.7f;
}

void coverFlowUnit::FixedUpdate()
{
    if (!mTrans) return;
    zb::Panel* panel = mPanel.get();
    // Subtracting the clip offset turns the tile's place in the list into its place relative to
    // the visible middle.
    pos = mTrans->localPosition().x - (panel ? panel->clipOffset().x : 0.0f);
    dist = std::clamp(std::fabs(pos), 0.0f, cellWidth);
    float s = ScaleAt(pos, cellWidth, downScale);
    mTrans->SetLocalScale(zb::Vector3{s, s, s});
}
