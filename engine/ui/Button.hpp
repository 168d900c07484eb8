#pragma once
// A touchable UI element. The hit area is the widget on the same object, or an explicit hit size
// centred on the object. A touch that begins on the topmost button under it presses it; ending
// the touch releases it, and ending over the same button clicks it. Each event goes through
// ClickDispatcher, which tells the hook query first; a hook only watches, and the bindings run
// whatever it answers. A button that is not isEnabled still takes the touch (nothing below it
// reacts) but runs nothing.
#include <optional>
#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

class Button : public Component {
    ZB_COMPONENT(Button)
public:
    std::vector<Binding> onClick, onPress, onRelease;

    bool isEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool on) { m_isEnabled = on; }
    void SetHitSize(float w, float h) { m_hitSize = Vector2{w, h}; }
    void ClearHitSize() { m_hitSize.reset(); }
    // True when a screen point (window pixels, origin lower left) lies in the hit area.
    bool HitsScreenPoint(Vector2 screen) const;
    // A screen point in world units as the camera drawing this button's layer sees it.
    Vector3 ScreenToWorld(Vector2 screen) const;
    bool pressed() const { return m_pressed; }

    void VisitRefs(const RefVisitor& v) override
    {
        VisitAll(onClick, v);
        VisitAll(onPress, v);
        VisitAll(onRelease, v);
    }

    // Clicks the button on `object` through its bindings, as a tap on it would (the hook query is
    // told first and its bindings run whatever it answers); false when the object has no button
    // or it is not isEnabled. For players that are programs: the player program, replays, keys.
    static bool ClickOn(GameObject& object);

    // Sent by UIEventSystem.
    void Press();
    void Release(bool click);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_isEnabled = true;
    bool m_pressed = false;
    std::optional<Vector2> m_hitSize;
};

}  // namespace zb
