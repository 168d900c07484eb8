#pragma once
// The UI's widgets in drawing order. The renderer and touch hit-testing share it, so what is
// drawn on top is also what a touch reaches. The order:
//   - panels draw one after another, by depth;
//   - a panel inside another draws during its parent's turn, after the parent's own widgets;
//   - within a panel, widgets draw by depth, and widgets of equal depth in hierarchy order;
//   - widgets under no panel at all form one group of depth 0.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace zb {

class Engine;
class GameObject;
class Panel;
class Widget;

struct UIDrawItem {
    Widget* widget = nullptr;
    Panel* panel = nullptr;              // nearest panel, or nothing
    std::vector<Panel*> clippingPanels;  // every clipping panel above the widget, outermost first
    float panelAlpha = 1.0f;             // the alphas of every Panel above it, multiplied
};

class UIDrawList {
public:
    // Active, enabled widgets of the persistent and the active scene.
    static std::vector<UIDrawItem> Build(Engine& engine);

    // The same list made in place: a drawer that rebuilds it every frame keeps the room of its
    // lists from one frame to the next instead of allocating for every widget.
    std::span<const UIDrawItem> Rebuild(Engine& engine);

private:
    struct Node {
        Panel* panel = nullptr;
        int depth = 0;
        std::size_t clipFrom = 0, clipCount = 0;         // in m_clips
        std::vector<std::pair<Widget*, float>> widgets;  // with the alphas of the Panels above
        std::vector<std::size_t> children;               // node indices
    };
    std::size_t NewNode();
    void Visit(GameObject& obj, std::size_t node, float alpha);
    void Flatten(std::size_t node);
    UIDrawItem& NextItem();

    std::vector<Node> m_nodes;
    std::size_t m_nodeCount = 0;
    std::vector<Panel*> m_clips;
    std::vector<Widget*> m_widgets;  // scratch of Visit
    std::vector<UIDrawItem> m_items;
    std::size_t m_itemCount = 0;
};

}  // namespace zb
