/*
 * Tests screen points against a button's hit area and turns presses, releases and clicks into
 * ClickDispatcher calls. OnEnable registers the button with UIEventSystem, which sends Press and
 * later Release; a Release without an earlier Press does nothing. ClickOn skips that pairing and
 * dispatches the click alone.
 */
#include "engine/ui/Button.hpp"

#include "engine/core/ClickDispatcher.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/UIEventSystem.hpp"
#include "engine/ui/UIRoot.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

bool Button::ClickOn(GameObject& object)
{
    Button* button = object.GetComponent<Button>();
    if (!button || !button->isEnabled()) return false;
    ClickDispatcher::Dispatch(object, ClickKind::Click, button->onClick);
    return true;
}

Vector3 Button::ScreenToWorld(Vector2 screen) const
{
    if (Camera* cam = Camera::FindCameraForLayer(gameObject().layer())) return cam->ScreenToWorldPoint(Vector3(screen));
    // No camera: the virtual screen as the UI root lays it out, origin at the centre.
    ScreenRect r = UIRoot::CurrentViewportRect();
    // With r.x 0 and r.width 720, screen x 540 gives (0.75 - 0.5) * 720 = 180, right of the
    // centre.
    return {((screen.x - r.x) / r.width - 0.5f) * float(UIRoot::kVirtualWidth),
            ((screen.y - r.y) / r.height - 0.5f) * float(UIRoot::kVirtualHeight), 0};
}

bool Button::HitsScreenPoint(Vector2 screen) const
{
    Vector3 world = ScreenToWorld(screen);
    Vector2 local = transform().InverseTransformPoint(world).xy();
    // An explicit size replaces the widgets' areas altogether; its edges count as hits.
    if (m_hitSize) return std::abs(local.x) <= m_hitSize->x * 0.5f && std::abs(local.y) <= m_hitSize->y * 0.5f;
    for (Widget* w : gameObject().GetComponents<Widget>())
        if (w->enabled() && w->ContainsLocal(local)) return true;
    return false;
}

void Button::Press()
{
    // Set even while not isEnabled, so a button enabled during the touch still gets its release.
    m_pressed = true;
    if (m_isEnabled) ClickDispatcher::Dispatch(gameObject(), ClickKind::Press, onPress);
}

void Button::Release(bool click)
{
    if (!m_pressed) return;
    m_pressed = false;
    if (!m_isEnabled) return;
    // The release handler may disable or destroy this button; the click still belongs to it.
    Ref<Button> self(this);
    ClickDispatcher::Dispatch(gameObject(), ClickKind::Release, onRelease);
    if (click && self && self->isActiveAndEnabled()) ClickDispatcher::Dispatch(gameObject(), ClickKind::Click, onClick);
}

void Button::OnEnable() { UIEventSystem::Register(this); }

void Button::OnDisable()
{
    // A touch held across disabling must not release or click the button once it is enabled again.
    m_pressed = false;
    UIEventSystem::Unregister(this);
}

}  // namespace zb
