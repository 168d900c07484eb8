#pragma once
// The first touch with its phase. Backends queue pointer events (the desktop's left mouse button
// is touch 0; headless runs queue scripted touches); each frame turns the queue into at most one
// phase change, so a press and a release in the same frame still give a Began frame and an Ended
// frame. Screen positions are in window pixels with the origin at the lower left.
#include <deque>
#include <optional>

#include "engine/core/Math.hpp"

namespace zb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventKind { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerEventKind kind;
    Vector2 position;  // screen pixels, origin lower left
};

class InputState {
public:
    void Queue(PointerEvent e) { m_queue.push_back(e); }
    // Applies queued events for a new frame.
    void BeginFrame();
    const std::optional<Touch>& touch() const { return m_touch; }
    Vector2 pointerPosition() const { return m_pointer; }
    bool pointerHeld() const
    {
        return m_touch && m_touch->phase != TouchPhase::Ended && m_touch->phase != TouchPhase::Canceled;
    }
    void Clear()
    {
        m_queue.clear();
        m_touch.reset();
    }

private:
    std::deque<PointerEvent> m_queue;
    std::optional<Touch> m_touch;
    Vector2 m_pointer;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);  // index 0 only; a default touch otherwise
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
};

}  // namespace zb
