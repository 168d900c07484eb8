/*
 * Places children by numbering those that take a cell and turning each number into a line and a
 * cell within it. Setting repositionNow leaves the work to the next LateUpdate, while Reposition
 * does it at once.
 */
#include "engine/ui/Grid.hpp"

#include "engine/core/GameObject.hpp"

namespace zb {

void Grid::Reposition()
{
    GameObject& self = gameObject();
    int slot = 0;
    for (size_t i = 0; i < self.childCount(); ++i) {
        GameObject* child = self.GetChild(i);
        if (hideInactive && !child->activeSelf()) continue;
        int line = maxPerLine > 0 ? slot / maxPerLine : 0;
        int cell = maxPerLine > 0 ? slot % maxPerLine : slot;
        ++slot;
        Vector3 p = child->transform().localPosition();
        if (m_arrangement == Arrangement::Horizontal) {
            p.x = cellWidth * float(cell);
            p.y = -cellHeight * float(line);
        } else {
            p.x = cellWidth * float(line);
            p.y = -cellHeight * float(cell);
        }
        child->transform().SetLocalPosition(p);
    }
}

void Grid::LateUpdate()
{
    if (!repositionNow) return;
    repositionNow = false;
    Reposition();
}

}  // namespace zb
