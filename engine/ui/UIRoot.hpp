#pragma once
// The top of the UI: a virtual 720 x 1280 portrait screen, origin at its centre, y up, one unit
// per virtual pixel. The virtual screen is letterboxed into any window: scaled to fit, centred,
// with bars on the two longer sides. Adding a UIRoot starts the UI's touch handling
// (UIEventSystem) for the engine.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // window pixels, origin lower left
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class UIRoot : public Component {
    ZB_COMPONENT(UIRoot)
public:
    static constexpr int kVirtualWidth = 720;
    static constexpr int kVirtualHeight = 1280;

    // The first enabled UI root, or nothing.
    static UIRoot* Main();
    // Where the virtual screen lands in a window of the given pixel size.
    static ScreenRect ViewportRect(int screenWidth, int screenHeight);
    // The same for the current engine's screen.
    static ScreenRect CurrentViewportRect();
    // Window pixels (origin lower left) to virtual GUI units (origin top left), and back.
    static Vector2 ScreenToGui(Vector2 screen);
    static Vector2 GuiToScreen(Vector2 gui);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zb
