/*
 * Fits the virtual screen into the window and converts points between window pixels and virtual
 * units. Both conversions go through the current viewport rectangle, so one undoes the other up to
 * rounding. Enabled roots also keep their ids in a process-wide list, in the order they were
 * enabled, which Main searches.
 */
#include "engine/ui/UIRoot.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UIEventSystem.hpp"

namespace zb {

namespace {
std::vector<ObjectId>& Roots()
{
    static std::vector<ObjectId> roots;
    return roots;
}
}  // namespace

UIRoot* UIRoot::Main()
{
    for (ObjectId id : Roots())
        if (auto* r = static_cast<UIRoot*>(Object::Resolve(id)); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

ScreenRect UIRoot::ViewportRect(int screenWidth, int screenHeight)
{
    // At least one pixel each way keeps the scale above zero, as ScreenToGui divides by the
    // resulting size.
    float sw = float(std::max(screenWidth, 1)), sh = float(std::max(screenHeight, 1));
    // The tighter axis decides: a 1080 x 1280 window gives min(1.5, 1) = 1, so the rectangle is
    // 720 wide and starts at x = 180.
    float scale = std::min(sw / float(kVirtualWidth), sh / float(kVirtualHeight));
    float w = float(kVirtualWidth) * scale, h = float(kVirtualHeight) * scale;
    return {(sw - w) * 0.5f, (sh - h) * 0.5f, w, h};
}

ScreenRect UIRoot::CurrentViewportRect()
{
    Engine* e = Engine::CurrentOrNull();
    return e ? ViewportRect(e->screenWidth(), e->screenHeight()) : ViewportRect(kVirtualWidth, kVirtualHeight);
}

Vector2 UIRoot::ScreenToGui(Vector2 screen)
{
    ScreenRect r = CurrentViewportRect();
    float u = (screen.x - r.x) / r.width, v = (screen.y - r.y) / r.height;
    // The flip turns y up into y down; points on the bars are not clamped and land outside the
    // virtual screen.
    return {u * float(kVirtualWidth), (1 - v) * float(kVirtualHeight)};
}

Vector2 UIRoot::GuiToScreen(Vector2 gui)
{
    ScreenRect r = CurrentViewportRect();
    float u = gui.x / float(kVirtualWidth), v = 1 - gui.y / float(kVirtualHeight);
    return {r.x + u * r.width, r.y + v * r.height};
}

void UIRoot::Awake()
{
    if (Engine* e = Engine::CurrentOrNull()) UIEventSystem::Of(*e);
}

void UIRoot::OnEnable()
{
    auto& roots = Roots();
    std::erase_if(roots, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
    if (std::find(roots.begin(), roots.end(), Id()) == roots.end()) roots.push_back(Id());
}

void UIRoot::OnDisable() { std::erase(Roots(), Id()); }

}  // namespace zb
