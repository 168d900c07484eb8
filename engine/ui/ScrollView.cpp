#include "engine/ui/ScrollView.hpp"

#include <cmath>
#include <limits>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/UIEventSystem.hpp"

namespace zb {

namespace {
// A settle closer than this (in UI units) snaps onto its rest point and stops.
constexpr float SNAP_DISTANCE = 0.25f;
// Dragging past either end moves the list at this fraction of the finger's speed.
constexpr float OVERDRAG_FACTOR = 0.5f;
}  // namespace

void ScrollView::Awake()
{
    if (!m_haveRest) {
        m_restPosition = transform().localPosition();
        m_haveRest = true;
    }
}

Panel* ScrollView::ClipPanel() const { return gameObject().GetComponent<Panel>(); }

float ScrollView::scrollOffset() const { return Axis(m_restPosition) - Axis(transform().localPosition()); }

void ScrollView::SetScrollOffset(float offset)
{
    Vector3 p = transform().localPosition();
    if (movement == Movement::Horizontal)
        p.x = m_restPosition.x - offset;
    else
        p.y = m_restPosition.y - offset;
    transform().SetLocalPosition(p);
    // The clip window moves the other way in the panel's own space, so on screen it stays put.
    if (Panel* panel = ClipPanel()) {
        Vector2 clip = panel->clipOffset();
        if (movement == Movement::Horizontal)
            clip.x = offset;
        else
            clip.y = offset;
        panel->SetClipOffset(clip);
    }
}

bool ScrollView::ChildOffsets(float& first, float& last) const
{
    GameObject* items = content.get();
    if (!items) return false;
    bool any = false;
    float base = Axis(items->transform().localPosition());
    for (size_t i = 0; i < items->childCount(); ++i) {
        GameObject* child = items->GetChild(i);
        if (!child->activeSelf()) continue;
        float at = base + Axis(child->transform().localPosition());
        if (!any) first = last = at;
        first = std::min(first, at);
        last = std::max(last, at);
        any = true;
    }
    return any;
}

float ScrollView::NearestRestOffset(float offset, int* indexOut) const
{
    if (indexOut) *indexOut = -1;
    GameObject* items = content.get();
    if (!items) return offset;
    float base = Axis(items->transform().localPosition());
    float best = offset, bestGap = std::numeric_limits<float>::max();
    for (size_t i = 0; i < items->childCount(); ++i) {
        GameObject* child = items->GetChild(i);
        if (!child->activeSelf()) continue;
        float at = base + Axis(child->transform().localPosition());
        float gap = std::fabs(at - offset);
        if (gap < bestGap) {
            bestGap = gap;
            best = at;
            if (indexOut) *indexOut = static_cast<int>(i);
        }
    }
    return best;
}

int ScrollView::NearestChildIndex() const
{
    int index = -1;
    NearestRestOffset(scrollOffset(), &index);
    return index;
}

int ScrollView::RestChildIndex() const
{
    int index = -1;
    NearestRestOffset(m_settling ? m_target : scrollOffset(), &index);
    return index;
}

void ScrollView::CenterOn(int childIndex, bool instant)
{
    GameObject* items = content.get();
    if (!items || childIndex < 0 || static_cast<size_t>(childIndex) >= items->childCount()) return;
    GameObject* child = items->GetChild(static_cast<size_t>(childIndex));
    m_target = Axis(items->transform().localPosition()) + Axis(child->transform().localPosition());
    m_dragging = false;
    m_velocity = 0;
    if (instant) {
        SetScrollOffset(m_target);
        m_settling = false;
    } else {
        m_settling = true;
    }
}

bool ScrollView::ScreenToParent(Vector2 screen, Vector3& out) const
{
    Camera* camera = Camera::FindCameraForLayer(gameObject().layer());
    if (!camera) return false;
    Vector3 world = camera->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0});
    Transform* parent = transform().parent();
    out = parent ? parent->InverseTransformPoint(world) : world;
    return true;
}

bool ScrollView::OnButtonAbove(Vector2 screen) const
{
    // The list's own items may be buttons (a shop's tiles are pressed and dragged alike); any other
    // button drawn over the list, such as an arrow beside it, keeps its touch for itself.
    Button* button = UIEventSystem::ButtonAt(screen);
    if (!button) return false;
    const GameObject* items = content.get();
    for (const Transform* t = &button->transform(); t; t = t->parent())
        if (items && &t->gameObject() == items) return false;
    return true;
}

bool ScrollView::HitsDragArea(Vector2 screen) const
{
    Camera* camera = Camera::FindCameraForLayer(gameObject().layer());
    if (!camera) return false;
    Vector3 local = transform().InverseTransformPoint(camera->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0}));
    Vector2 center{0, 0}, size = dragAreaSize;
    Panel* panel = ClipPanel();
    if (panel && panel->clipping()) {
        center = panel->clipCenter() + panel->clipOffset();
        size = panel->clipSize();
    } else {
        // The explicit area travels with the list; keep it fixed on screen like a clip window.
        Vector2 shift = movement == Movement::Horizontal ? Vector2{scrollOffset(), 0} : Vector2{0, scrollOffset()};
        center = center + shift;
    }
    return std::fabs(local.x - center.x) <= size.x * 0.5f && std::fabs(local.y - center.y) <= size.y * 0.5f;
}

void ScrollView::Update()
{
    const float dt = Time::unscaledDeltaTime();
    const auto& touch = Engine::Current().input().touch();

    if (touch) {
        Vector3 pointer;
        switch (touch->phase) {
            case TouchPhase::Began:
                if (HitsDragArea(touch->position) && !OnButtonAbove(touch->position) &&
                    ScreenToParent(touch->position, pointer)) {
                    m_dragging = true;
                    m_settling = false;
                    m_velocity = 0;
                    m_lastPointer = Axis(pointer);
                }
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (m_dragging && ScreenToParent(touch->position, pointer)) {
                    float delta = Axis(pointer) - m_lastPointer;  // the finger's move; the offset goes the other way
                    m_lastPointer = Axis(pointer);
                    float first = 0, last = 0;
                    float offset = scrollOffset();
                    if (ChildOffsets(first, last) && (offset < first || offset > last)) delta *= OVERDRAG_FACTOR;
                    SetScrollOffset(offset - delta);
                    if (dt > 0) {
                        // A short running average, so one uneven frame does not fling the list.
                        float speed = -delta / dt;
                        m_velocity = m_velocity * 0.5f + speed * 0.5f;
                    }
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (m_dragging) {
                    m_dragging = false;
                    float projected = scrollOffset() + m_velocity * momentumSeconds;
                    m_target = NearestRestOffset(projected, nullptr);
                    m_settling = true;
                }
                break;
        }
    } else if (m_dragging) {
        // The touch vanished without an end (focus lost): settle where the list is.
        m_dragging = false;
        m_target = NearestRestOffset(scrollOffset(), nullptr);
        m_settling = true;
    }

    if (!m_dragging && !m_settling) {
        // The content may have changed under a resting list (a shop rebuilt its tiles); keep a rest point.
        float first = 0, last = 0;
        float offset = scrollOffset();
        if (ChildOffsets(first, last) && (offset < first - SNAP_DISTANCE || offset > last + SNAP_DISTANCE)) {
            m_target = NearestRestOffset(offset, nullptr);
            m_settling = true;
        }
    }

    if (m_settling) {
        float offset = scrollOffset();
        float gap = m_target - offset;
        if (std::fabs(gap) <= SNAP_DISTANCE) {
            SetScrollOffset(m_target);
            m_settling = false;
        } else {
            SetScrollOffset(offset + gap * (1.0f - std::exp(-settleStrength * dt)));
        }
    }
}

void ScrollView::OnDisable()
{
    // A list hidden mid-drag or mid-settle comes back at rest on a child.
    if (m_dragging || m_settling) {
        float rest = m_dragging ? NearestRestOffset(scrollOffset(), nullptr) : m_target;
        m_dragging = false;
        m_settling = false;
        SetScrollOffset(rest);
    }
}

}  // namespace zb
