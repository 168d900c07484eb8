#include "engine/ui/UIDrawList.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

namespace {
struct Node {
    Panel* panel = nullptr;
    int depth = 0;
    std::vector<Panel*> clips;
    std::vector<Widget*> widgets;
    std::vector<std::unique_ptr<Node>> children;
};

void Visit(GameObject& obj, Node& node)
{
    if (!obj.activeSelf()) return;
    Node* here = &node;
    Panel* panel = obj.GetComponent<Panel>();
    if (panel && panel->enabled()) {
        auto child = std::make_unique<Node>();
        child->panel = panel;
        child->depth = panel->depth();
        child->clips = node.clips;
        if (panel->clipping()) child->clips.push_back(panel);
        here = child.get();
        node.children.push_back(std::move(child));
    }
    for (Widget* w : obj.GetComponents<Widget>())
        if (w->enabled()) here->widgets.push_back(w);
    for (size_t i = 0; i < obj.childCount(); ++i) Visit(*obj.GetChild(i), *here);
}

void Flatten(Node& node, std::vector<UIDrawItem>& out)
{
    std::stable_sort(node.widgets.begin(), node.widgets.end(),
                     [](const Widget* a, const Widget* b) { return a->depth() < b->depth(); });
    for (Widget* w : node.widgets) out.push_back({w, node.panel, node.clips});
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto& a, const auto& b) { return a->depth < b->depth; });
    for (auto& c : node.children) Flatten(*c, out);
}
}  // namespace

std::vector<UIDrawItem> UIDrawList::Build(Engine& engine)
{
    // The top node holds the widgets under no panel; it sorts among the top panels as depth 0.
    Node top;
    auto loose = std::make_unique<Node>();
    Node* looseRaw = loose.get();
    top.children.push_back(std::move(loose));
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()})
        for (const auto& root : scene->roots()) Visit(*root, *looseRaw);
    // Top-level panels were attached under the loose node; lift them beside it.
    for (auto& c : looseRaw->children) top.children.push_back(std::move(c));
    looseRaw->children.clear();
    std::vector<UIDrawItem> out;
    std::stable_sort(top.children.begin(), top.children.end(),
                     [](const auto& a, const auto& b) { return a->depth < b->depth; });
    for (auto& c : top.children) Flatten(*c, out);
    return out;
}

}  // namespace zb
