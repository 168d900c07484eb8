#pragma once
// A list the finger drags along one axis that comes to rest with one child of its content centred.
//
// Put it on the object that carries the clipping Panel of the list. Dragging moves this object
// and shifts the panel's clip offset the other way, so the clipped window stays where it is on
// screen while the content slides through it. The scroll distance is therefore readable both as
// "authored position minus local position" of this object and as the panel's clip offset.
// Positions of the content's children are in the content's space; the content is a child of
// this object (a Grid usually lays the children out).
//
// A drag starts when the first touch begins inside the panel's clip region (or the explicit
// drag area when the panel does not clip), unless it begins on a button drawn over the list
// that is not one of the list's own items (an arrow beside it keeps its tap). When the finger lets go the list keeps some of its
// speed, then settles on the child nearest to where it would have come to rest. It runs on
// unscaled time: shops and menus scroll even while game time stands still.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace zb {

class GameObject;
class Panel;

class ScrollView : public Component {
    ZB_COMPONENT(ScrollView)
public:
    enum class Movement { Horizontal, Vertical };

    Movement movement = Movement::Horizontal;
    Ref<GameObject> content;  // the parent of the items; its active children are the rest points
    // Seconds of the release speed that carry on before the list settles (0: settle where let go).
    float momentumSeconds = 0.12f;
    // How fast the settle closes in: the remaining gap shrinks by e^-strength per second.
    float settleStrength = 12.0f;
    // Where a touch may start a drag, centred on this object, in its own units; used when the
    // panel does not clip (a clipping panel's region is the drag area otherwise).
    Vector2 dragAreaSize{0, 0};

    // Scroll distance along the axis: how far the content has moved towards negative positions
    // from the authored rest (0 at the first child when that child sits at the origin).
    float scrollOffset() const;
    // Jumps (instant) or glides to centre the child of `content` with that sibling index.
    void CenterOn(int childIndex, bool instant);
    // The active child whose centre is nearest to the middle of the view; -1 without children.
    int NearestChildIndex() const;
    // The child the list rests on, or is settling towards (so two quick steps go two children on).
    int RestChildIndex() const;
    bool isDragging() const { return m_dragging; }
    bool isMoving() const { return m_dragging || m_settling; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void VisitRefs(const RefVisitor& v) override { v(content); }

private:
    float Axis(Vector3 v) const { return movement == Movement::Horizontal ? v.x : v.y; }
    Panel* ClipPanel() const;
    bool HitsDragArea(Vector2 screen) const;
    // A touch that starts on a button drawn over the list, other than one of its own items.
    bool OnButtonAbove(Vector2 screen) const;
    bool ScreenToParent(Vector2 screen, Vector3& out) const;
    void SetScrollOffset(float offset);
    // The scroll offsets that centre each active child of the content, in sibling order.
    bool ChildOffsets(float& first, float& last) const;
    float NearestRestOffset(float offset, int* indexOut) const;

    Vector3 m_restPosition;  // the authored local position: scroll offset 0
    bool m_haveRest = false;
    bool m_dragging = false;
    bool m_settling = false;
    float m_lastPointer = 0;  // along the axis, in the parent's space
    float m_velocity = 0;     // units per second along the axis, of the scroll offset
    float m_target = 0;       // scroll offset the settle moves to
};

}  // namespace zb
