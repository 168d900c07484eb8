#pragma once
// Something the UI draws: a rectangle of width x height UI units placed around the object's
// pivot, with a depth (higher draws on top inside its panel), a colour tint and an alpha. The
// component's enabled flag is the widget's: a disabled widget is neither drawn nor hit.
#include <array>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

class Panel;

class Widget : public Component {
public:
    enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    // What a drawer makes of it, without a cast per widget per frame.
    enum class Kind { Other, Sprite, Label, Texture };
    virtual Kind kind() const { return Kind::Other; }

    int depth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    float alpha() const { return m_color.a; }
    void SetAlpha(float a) { m_color.a = Clamp01(a); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Sizes below zero make no sense for a rectangle; they read as zero.
    virtual void SetWidth(int w) { m_width = w < 0 ? 0 : w; }
    virtual void SetHeight(int h) { m_height = h < 0 ? 0 : h; }
    void SetDimensions(int w, int h)
    {
        SetWidth(w);
        SetHeight(h);
    }
    Pivot pivot() const { return m_pivot; }
    void SetPivot(Pivot p) { m_pivot = p; }
    // Where the pivot sits inside the rectangle: (0,0) lower left, (1,1) upper right.
    static Vector2 PivotFraction(Pivot p);

    // Own alpha times the alphas of every Panel above it (what is drawn).
    float FinalAlpha() const;
    // The panel this widget is drawn in: the nearest Panel on this object or above it.
    Panel* FindPanel() const;

    // Rectangle corners in the object's own space, in order lower left, upper left, upper right,
    // lower right.
    std::array<Vector2, 4> LocalCorners() const;
    std::array<Vector3, 4> WorldCorners() const;
    // True when a local point of this object lies inside the rectangle.
    bool ContainsLocal(Vector2 local) const;

private:
    int m_depth = 0;
    Color m_color;
    int m_width = 100;
    int m_height = 100;
    Pivot m_pivot = Pivot::Center;
};

}  // namespace zb
