#pragma once
// The UI's widgets in drawing order, shared by the renderer and by touch hit-testing so that
// what is on top is also what gets touched. Panels draw in order of depth, a nested panel inside
// its parent's turn after the parent's own widgets; inside a panel widgets draw by depth; ties
// keep the order of the hierarchy. Widgets under no panel form one group of depth 0.
#include <vector>

namespace zb {

class Engine;
class Panel;
class Widget;

struct UIDrawItem {
    Widget* widget = nullptr;
    Panel* panel = nullptr;              // nearest panel, or nothing
    std::vector<Panel*> clippingPanels;  // every clipping panel above the widget, outermost first
};

class UIDrawList {
public:
    // Active, enabled widgets of the persistent and the active scene.
    static std::vector<UIDrawItem> Build(Engine& engine);
};

}  // namespace zb
