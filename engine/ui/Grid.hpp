#pragma once
// Lays its children out in cells, in sibling order, starting at local (0, 0): a Horizontal grid
// fills rows to the right and starts a new row below after maxPerLine cells; a Vertical grid
// fills columns downwards and starts a new column to the right. maxPerLine 0 means one line.
#include "engine/core/Component.hpp"

namespace zb {

class Grid : public Component {
    ZB_COMPONENT(Grid)
public:
    enum class Arrangement { Horizontal, Vertical };

    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;
    bool hideInactive = true;    // inactive children take no cell
    bool repositionNow = false;  // repositions in the next LateUpdate, then clears itself

    void SetCellSize(float w, float h)
    {
        cellWidth = w;
        cellHeight = h;
    }
    void SetArrangement(Arrangement a) { m_arrangement = a; }
    Arrangement arrangement() const { return m_arrangement; }

    void Reposition();
    void LateUpdate() override;

private:
    Arrangement m_arrangement = Arrangement::Horizontal;
};

}  // namespace zb
