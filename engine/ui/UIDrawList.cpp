/*
 * Turns the active objects of the persistent and the active scene into one ordered list of widgets
 * to draw. Visit walks the objects and builds a node per enabled panel with its widgets, child
 * panels and clip chain; Flatten then sorts each node and emits its widgets before its child
 * panels. Nodes and items stay allocated between rebuilds, with counts marking the part in use.
 */
#include "engine/ui/UIDrawList.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

std::vector<UIDrawItem> UIDrawList::Build(Engine& engine)
{
    // The list is local and the span points into it, so the items are copied out.
    UIDrawList list;
    const std::span<const UIDrawItem> items = list.Rebuild(engine);
    return {items.begin(), items.end()};
}

std::size_t UIDrawList::NewNode()
{
    if (m_nodeCount == m_nodes.size()) m_nodes.emplace_back();
    Node& n = m_nodes[m_nodeCount];
    n.panel = nullptr;
    n.depth = 0;
    n.clipFrom = n.clipCount = 0;
    n.widgets.clear();
    n.children.clear();
    return m_nodeCount++;
}

void UIDrawList::Visit(GameObject& obj, std::size_t node, float alpha)
{
    if (!obj.activeSelf()) return;
    std::size_t here = node;
    // A Panel's alpha counts even when it is disabled (Widget::FinalAlpha's rule); its turn in
    // the order only when it is enabled.
    Panel* panel = obj.GetComponent<Panel>();
    if (panel) alpha *= panel->alpha();
    if (panel && panel->enabled()) {
        const std::size_t child = NewNode();  // may move m_nodes: indices, never references
        Node& parent = m_nodes[node];
        Node& c = m_nodes[child];
        c.panel = panel;
        c.depth = panel->depth();
        c.clipFrom = m_clips.size();
        c.clipCount = parent.clipCount;
        // Each node has its own unbroken range in m_clips: under a parent with A, a clipping panel
        // B gets A, B. The range must be complete before the children are visited, as they append
        // theirs behind it.
        for (std::size_t i = 0; i < parent.clipCount; ++i) m_clips.push_back(m_clips[parent.clipFrom + i]);
        if (panel->clipping()) {
            m_clips.push_back(panel);
            ++c.clipCount;
        }
        parent.children.push_back(child);
        here = child;
    }
    // One scratch vector serves all levels of the recursion, so it is used up before the children
    // are visited.
    m_widgets.clear();
    obj.GetComponents<Widget>(m_widgets);
    for (Widget* w : m_widgets)
        if (w->enabled()) m_nodes[here].widgets.emplace_back(w, alpha);
    for (size_t i = 0; i < obj.childCount(); ++i) Visit(*obj.GetChild(i), here, alpha);
}

UIDrawItem& UIDrawList::NextItem()
{
    if (m_itemCount == m_items.size()) m_items.emplace_back();
    return m_items[m_itemCount++];
}

void UIDrawList::Flatten(std::size_t index)
{
    Node& node = m_nodes[index];
    // The sort is stable, so widgets of equal depth keep the order of the walk.
    std::stable_sort(node.widgets.begin(), node.widgets.end(),
                     [](const auto& a, const auto& b) { return a.first->depth() < b.first->depth(); });
    for (const auto& [w, alpha] : node.widgets) {
        UIDrawItem& item = NextItem();
        item.widget = w;
        item.panel = node.panel;
        item.clippingPanels.assign(m_clips.begin() + std::ptrdiff_t(node.clipFrom),
                                   m_clips.begin() + std::ptrdiff_t(node.clipFrom + node.clipCount));
        item.panelAlpha = alpha;
    }
    std::stable_sort(node.children.begin(), node.children.end(),
                     [this](std::size_t a, std::size_t b) { return m_nodes[a].depth < m_nodes[b].depth; });
    for (const std::size_t c : node.children) Flatten(c);
}

std::span<const UIDrawItem> UIDrawList::Rebuild(Engine& engine)
{
    m_nodeCount = 0;
    m_itemCount = 0;
    m_clips.clear();
    // The top node holds the widgets under no panel; it sorts among the top panels as depth 0.
    const std::size_t top = NewNode();
    const std::size_t loose = NewNode();
    m_nodes[top].children.push_back(loose);
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()})
        for (const auto& root : scene->roots()) Visit(*root, loose, 1.0f);
    // Top-level panels were attached under the loose node; lift them beside it.
    for (const std::size_t c : m_nodes[loose].children) m_nodes[top].children.push_back(c);
    // Left in place, these panels would be emitted a second time through the loose node.
    m_nodes[loose].children.clear();
    // The loose node was added first, so at equal depth 0 its widgets come before the panels,
    // while a panel at -1 comes before them.
    std::stable_sort(m_nodes[top].children.begin(), m_nodes[top].children.end(),
                     [this](std::size_t a, std::size_t b) { return m_nodes[a].depth < m_nodes[b].depth; });
    for (const std::size_t c : m_nodes[top].children) Flatten(c);
    // The span points into m_items, so the next Rebuild overwrites what the caller holds.
    return {m_items.data(), m_itemCount};
}

}  // namespace zb
