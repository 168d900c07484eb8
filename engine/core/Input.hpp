#pragma once
// The first touch with its phase. Backends queue pointer events: on the desktop the left mouse
// button is touch 0, and headless runs queue scripted touches. Each frame takes at most one phase
// change from the queue, so a press and a release that arrive in the same frame still show as a
// Began frame followed by an Ended frame. Screen positions are in window pixels, with the origin
// at the lower left.
#include <array>
#include <cstddef>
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

// The keys the game listens to on a desktop (a phone has none of them).
enum class Key { Left, Right, A, D, Space, Enter, Escape, F, R, Up, Down };
inline constexpr int KEY_COUNT = 11;

class InputState {
public:
    void Queue(PointerEvent e) { m_queue.push_back(e); }
    // A key went down (repeats of a held key are not queued) or up.
    void QueueKey(Key key, bool down) { m_keyQueue.push_back({key, down}); }
    // Applies queued events for a new frame.
    void BeginFrame();
    bool keyHeld(Key key) const { return m_keyHeld[Index(key)]; }
    bool keyPressed(Key key) const { return m_keyPressed[Index(key)]; }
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
        m_keyQueue.clear();
        m_keyHeld = {};
        m_keyPressed = {};
    }

private:
    struct KeyEvent {
        Key key;
        bool down;
    };
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    std::deque<PointerEvent> m_queue;
    // Key events of the frame are applied together: a press and release between two frames still
    // reads as pressed in the next one.
    std::deque<KeyEvent> m_keyQueue;
    std::array<bool, KEY_COUNT> m_keyHeld{};
    std::array<bool, KEY_COUNT> m_keyPressed{};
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
    static bool GetKey(Key key);      // held now
    static bool GetKeyDown(Key key);  // went down since the previous frame
};

}  // namespace zb
