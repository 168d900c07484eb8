/*
 * Turns the first touch into button presses and releases. Registered buttons sit in one
 * process-wide list of ids, and a hit test walks the draw list from the top down, then tries the
 * buttons that have no widget. Update presses the button under a touch that begins, keeps its id,
 * and releases that same button when the touch ends, wherever the finger is by then. Ids are kept
 * between frames instead of pointers, so a destroyed button resolves to null.
 */
#include "engine/ui/UIEventSystem.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

namespace {
std::vector<ObjectId>& Buttons()
{
    static std::vector<ObjectId> buttons;
    return buttons;
}
}  // namespace

UIEventSystem& UIEventSystem::Of(Engine& engine)
{
    // Later calls find the service and return here, so the system is added to the engine only once
    // and touches are not handled twice.
    if (auto* s = engine.GetService<UIEventSystem>()) return *s;
    auto* s = engine.SetService(std::make_unique<UIEventSystem>());
    engine.AddSystem(s);
    return *s;
}

void UIEventSystem::Register(Button* b)
{
    auto& all = Buttons();
    // Sweeps out ids whose button is gone, so the list cannot fill up with dead entries.
    std::erase_if(all, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
    if (std::find(all.begin(), all.end(), b->Id()) == all.end()) all.push_back(b->Id());
}

void UIEventSystem::Unregister(Button* b) { std::erase(Buttons(), b->Id()); }

Button* UIEventSystem::ButtonAt(Vector2 screen)
{
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || Buttons().empty()) return nullptr;
    // Buttons with a widget follow the drawing order, topmost first.
    auto items = UIDrawList::Build(*engine);
    // A widget whose object has no button is passed over, so a picture lying on top lets the touch
    // through to a button below it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Button* b = it->widget->gameObject().GetComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->HitsScreenPoint(screen)) continue;
        // What a clip region hides cannot be touched either (a scrolled-away shop tile).
        Vector3 world = b->ScreenToWorld(screen);
        // Every clipping panel must contain the point; with no clipping panels all_of is true and
        // the button counts as shown.
        bool shown = std::all_of(it->clippingPanels.begin(), it->clippingPanels.end(),
                                 [&](const Panel* p) { return p->ClipContainsWorld(world); });
        if (shown) return b;
    }
    // Buttons with only a hit size lie below every widget.
    for (ObjectId id : Buttons()) {
        auto* b = static_cast<Button*>(Object::Resolve(id));
        // Buttons with a widget were judged above; without the widget test, one hidden by a clip
        // region would be hit here after all.
        if (b && b->isActiveAndEnabled() && !b->gameObject().GetComponent<Widget>() && b->HitsScreenPoint(screen))
            return b;
    }
    return nullptr;
}

bool UIEventSystem::IsPointerOverButton() { return hoveredObject() != nullptr; }

GameObject* UIEventSystem::hoveredObject()
{
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    const auto& touch = engine->input().touch();
    Vector2 p = touch ? touch->position : engine->input().pointerPosition();
    Button* b = ButtonAt(p);
    return b ? &b->gameObject() : nullptr;
}

Button* UIEventSystem::pressedButton() const { return static_cast<Button*>(Object::Resolve(m_pressed)); }

void UIEventSystem::Update()
{
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    const auto& touch = engine->input().touch();
    if (!touch) return;
    switch (touch->phase) {
        case TouchPhase::Began:
            if (Button* b = ButtonAt(touch->position)) {
                m_pressed = b->Id();
                b->Press();
            } else {
                m_pressed = {};
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (Button* b = pressedButton()) {
                // A click needs the finger to lift with this button still topmost under it;
                // sliding off or a cancelled touch releases it without a click.
                bool click = touch->phase == TouchPhase::Ended && ButtonAt(touch->position) == b;
                // Cleared before Release, so code run by the release already sees no pressed
                // button.
                m_pressed = {};
                b->Release(click);
            }
            m_pressed = {};
            break;
        default:
            break;
    }
}

}  // namespace zb
