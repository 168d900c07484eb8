#pragma once
// Delivers the first touch to the UI's buttons, once a frame after the coroutines. The touch is
// not taken away from Input: game code still sees it, and asks IsPointerOverButton() or
// hoveredObject() when it must not act on a touch meant for a button.
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace zb {

class Button;
class Engine;
class GameObject;

class UIEventSystem : public EngineSystem {
public:
    static UIEventSystem& Of(Engine& engine);

    // The topmost button at a screen point (window pixels, origin lower left), or nothing.
    static Button* ButtonAt(Vector2 screen);
    // Whether the current pointer (touch or mouse) is over a button.
    static bool IsPointerOverButton();
    // The object of the button under the pointer, or nothing.
    static GameObject* hoveredObject();
    // The button the current touch pressed, or nothing.
    Button* pressedButton() const;

    void Update() override;

    // Buttons register while enabled.
    static void Register(Button* button);
    static void Unregister(Button* button);

private:
    ObjectId m_pressed;
};

}  // namespace zb
