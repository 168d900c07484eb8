/*
 * Works out a widget's rectangle from its pivot and size, and what it takes from the panels above
 * it. The local corners are the base for both the world corners and the hit test.
 */
#include "engine/ui/Widget.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Panel.hpp"

namespace zb {

Vector2 Widget::PivotFraction(Pivot p)
{
    switch (p) {
        case Pivot::TopLeft:
            return {0, 1};
        case Pivot::Top:
            return {0.5f, 1};
        case Pivot::TopRight:
            return {1, 1};
        case Pivot::Left:
            return {0, 0.5f};
        case Pivot::Center:
            return {0.5f, 0.5f};
        case Pivot::Right:
            return {1, 0.5f};
        case Pivot::BottomLeft:
            return {0, 0};
        case Pivot::Bottom:
            return {0.5f, 0};
        case Pivot::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}

float Widget::FinalAlpha() const
{
    float a = alpha();
    // Starts at the widget's own object, so a Panel there counts too: alpha 0.5 under two panels
    // of 0.5 gives 0.125.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const Panel* p = o->GetComponent<Panel>()) a *= p->alpha();
    return a;
}

Panel* Widget::FindPanel() const
{
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Panel* p = o->GetComponent<Panel>()) return p;
    return nullptr;
}

std::array<Vector2, 4> Widget::LocalCorners() const
{
    Vector2 f = PivotFraction(m_pivot);
    // The pivot is the local origin: a 100 x 100 widget spans -50 to 50 both ways for Center, but
    // y -100 to 0 for TopLeft.
    float x0 = -f.x * float(m_width), y0 = -f.y * float(m_height);
    float x1 = x0 + float(m_width), y1 = y0 + float(m_height);
    return {Vector2{x0, y0}, Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x1, y0}};
}

std::array<Vector3, 4> Widget::WorldCorners() const
{
    auto local = LocalCorners();
    std::array<Vector3, 4> out;
    for (size_t i = 0; i < 4; ++i) out[i] = transform().TransformPoint(Vector3(local[i]));
    return out;
}

bool Widget::ContainsLocal(Vector2 p) const
{
    auto c = LocalCorners();
    // Corners 0 and 2 are the lower left and upper right, so this relies on the order LocalCorners
    // returns; the edges count as inside.
    return p.x >= c[0].x && p.x <= c[2].x && p.y >= c[0].y && p.y <= c[2].y;
}

}  // namespace zb
