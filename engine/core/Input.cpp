/*
 * Turns queued key and pointer events into one frame's input state, which the static queries then
 * read from the current engine. BeginFrame has to run once per frame before those queries. Pointer
 * events it leaves in the queue are taken up by later frames.
 */
#include "engine/core/Input.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

void InputState::BeginFrame()
{
    // Presses last one frame while held keys carry over, so a down and an up in one batch leave
    // pressed true and held false.
    m_keyPressed = {};
    for (const KeyEvent& k : m_keyQueue) {
        if (k.down && !m_keyHeld[Index(k.key)]) m_keyPressed[Index(k.key)] = true;
        m_keyHeld[Index(k.key)] = k.down;
    }
    m_keyQueue.clear();

    // An ended touch stays readable for one frame and is dropped here, which lets a waiting Down
    // start.
    if (m_touch && (m_touch->phase == TouchPhase::Ended || m_touch->phase == TouchPhase::Canceled)) m_touch.reset();
    bool changed = false;
    // A Down, a Move to a new position and an Up queued together take three frames: Began, Moved,
    // Ended.
    while (!m_queue.empty()) {
        PointerEvent e = m_queue.front();
        if (e.kind == PointerEventKind::Down) {
            if (m_touch || changed) break;  // a new touch waits until the previous one has ended
            m_touch = Touch{0, e.position, TouchPhase::Began};
            m_pointer = e.position;
            m_queue.pop_front();
            changed = true;
            break;  // the Began frame keeps its first position; later events wait
        }
        if (e.kind == PointerEventKind::Move) {
            m_pointer = e.position;
            m_queue.pop_front();
            // Successive moves merge into one Moved frame with the last position.
            if (m_touch && m_touch->position != e.position) {
                m_touch->position = e.position;
                m_touch->phase = TouchPhase::Moved;
                changed = true;
            }
            continue;
        }
        // Up or Cancel ends the touch on a frame of its own, after any Moved frame.
        if (changed) break;
        m_pointer = e.position;
        m_queue.pop_front();
        if (m_touch) {
            m_touch->position = e.position;
            m_touch->phase = e.kind == PointerEventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            changed = true;
        }
        break;
    }
    // Began and Moved must not outlive their frame, or GetMouseButtonDown would stay true while
    // the touch is held.
    if (!changed && m_touch) m_touch->phase = TouchPhase::Stationary;
}

bool Input::GetKey(Key key) { return Engine::Current().input().keyHeld(key); }

bool Input::GetKeyDown(Key key) { return Engine::Current().input().keyPressed(key); }

int Input::touchCount() { return Engine::Current().input().touch() ? 1 : 0; }

Touch Input::GetTouch(int index)
{
    const auto& t = Engine::Current().input().touch();
    return (index == 0 && t) ? *t : Touch{};
}

Vector2 Input::mousePosition() { return Engine::Current().input().pointerPosition(); }

bool Input::GetMouseButton(int button) { return button == 0 && Engine::Current().input().pointerHeld(); }

bool Input::GetMouseButtonDown(int button)
{
    const auto& t = Engine::Current().input().touch();
    return button == 0 && t && t->phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp(int button)
{
    const auto& t = Engine::Current().input().touch();
    return button == 0 && t && t->phase == TouchPhase::Ended;
}

}  // namespace zb
