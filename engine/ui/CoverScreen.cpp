#include "engine/ui/CoverScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UIRoot.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

float CoverScreen::Growth(int screenWidth, int screenHeight)
{
    const ScreenRect shown = UIRoot::ViewportRect(screenWidth, screenHeight);
    if (shown.width <= 0 || shown.height <= 0) return 1;
    return std::max({1.0f, float(screenWidth) / shown.width, float(screenHeight) / shown.height});
}

void CoverScreen::Start()
{
    if (const Widget* widget = gameObject().GetComponent<Widget>()) {
        m_width = widget->width();
        m_height = widget->height();
    }
    LateUpdate();
}

void CoverScreen::LateUpdate()
{
    Widget* widget = gameObject().GetComponent<Widget>();
    const Engine* engine = Engine::CurrentOrNull();
    if (!widget || !engine) return;
    const float growth = Growth(engine->screenWidth(), engine->screenHeight());
    if (growth == m_growth) return;
    m_growth = growth;
    // Rounded up (past float noise): a unit short would leave a line of the bar at the edge.
    widget->SetDimensions(int(std::ceil(float(m_width) * growth - 0.01f)),
                          int(std::ceil(float(m_height) * growth - 0.01f)));
}

}  // namespace zb
