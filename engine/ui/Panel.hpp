#pragma once
// A group of widgets drawn together. Panels draw in order of depth; a panel inside another one
// draws inside its parent's turn, after the parent's own widgets. The alpha multiplies into every
// widget below it. With clipping on, only the clip region (in the panel's own space, moved by the
// clip offset) shows; nested clip regions intersect.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

class Panel : public Component {
    ZB_COMPONENT(Panel)
public:
    int depth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Clamp01(a); }

    // Scrolls the content: the clip region moves by this offset (and the content stays).
    Vector2 clipOffset() const { return m_clipOffset; }
    void SetClipOffset(Vector2 offset) { m_clipOffset = offset; }
    bool clipping() const { return m_clipping; }
    void SetClipping(bool on) { m_clipping = on; }
    void SetClipRegion(Vector2 center, Vector2 size)
    {
        m_clipCenter = center;
        m_clipSize = size;
    }
    Vector2 clipCenter() const { return m_clipCenter; }
    Vector2 clipSize() const { return m_clipSize; }

    // With clipping on: whether a world point lies inside the clip region (always true without).
    bool ClipContainsWorld(Vector3 world) const;

    // The panel enclosing this one, if any.
    Panel* ParentPanel() const;

private:
    int m_depth = 0;
    float m_alpha = 1;
    Vector2 m_clipOffset;
    bool m_clipping = false;
    Vector2 m_clipCenter;
    Vector2 m_clipSize{720, 1280};
};

}  // namespace zb
