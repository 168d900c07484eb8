#pragma once
// Grows its widget past the letterboxed 720 x 1280 screen so that it covers the whole window: a
// background on a phone taller than 9:16, or on a tablet turned sideways, fills the bars instead
// of leaving them black. The widget keeps its shape (what grows past the window is not seen)
// and is meant to sit at the screen's centre; nothing else moves, and the coordinates of the
// virtual screen stay as they are.
#include "engine/core/Component.hpp"

namespace zb {

class CoverScreen : public Component {
    ZB_COMPONENT(CoverScreen)
public:
    // How much a centred 720 x 1280 picture must grow to cover a window of this pixel size (1 for
    // a 9:16 window).
    static float Growth(int screenWidth, int screenHeight);

    void Start() override;
    void LateUpdate() override;

private:
    int m_width = 0, m_height = 0;  // the widget's own size, as built
    float m_growth = 0;             // the growth last applied
};

}  // namespace zb
