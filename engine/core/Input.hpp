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
#include <string>
#include <variant>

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

// A line of text the game asks the player for (a name). While it is open the keys above reach
// the game as never pressed (Escape that comes as a key cancels the entry), and what the player
// types edits the text instead. A window sends each typed piece of UTF-8 and the editing keys; a
// browser's own field hands over its whole value. The text never holds more than maxChars
// characters.
struct TextEntry {
    enum class Ending { NONE, KEPT, CANCELLED };
    bool open = false;
    std::string text;
    int maxChars = 0;
    Ending ending = Ending::NONE;  // set by Enter or Escape; the entry stays open until closed
};
enum class TextEdit { Backspace, Keep, Cancel };

// UTF-8 helpers for text entries: characters (code points) in a string, and the string without
// its last one.
int CountCharacters(const std::string& utf8);
void DropLastCharacter(std::string& utf8);

class InputState {
public:
    void Queue(PointerEvent e) { m_queue.push_back(e); }
    // A key went down (repeats of a held key are not queued) or up.
    void QueueKey(Key key, bool down) { m_keyQueue.push_back({key, down}); }
    // Typed text (UTF-8), an editing key, or a whole new value (a browser field's), which may end
    // the entry too.
    void QueueText(std::string utf8) { m_textQueue.emplace_back(std::move(utf8)); }
    void QueueTextEdit(TextEdit edit) { m_textQueue.emplace_back(edit); }
    void QueueTextValue(std::string value, TextEntry::Ending ending)
    {
        m_textQueue.emplace_back(Value{std::move(value), ending});
    }
    // Opens (or opens again, with its ending cleared) the entry with a starting text; closing
    // drops what is still queued for it.
    void OpenTextEntry(std::string initial, int maxChars);
    void CloseTextEntry();
    const TextEntry& textEntry() const { return m_entry; }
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
        m_textQueue.clear();
        m_entry = {};
    }

private:
    struct Value {
        std::string text;
        TextEntry::Ending ending;
    };
    void ApplyText();
    std::deque<std::variant<std::string, TextEdit, Value>> m_textQueue;
    TextEntry m_entry;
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
    // The text entry of the running engine (see TextEntry).
    static void OpenTextEntry(const std::string& initial, int maxChars);
    static void CloseTextEntry();
    static const TextEntry& textEntry();
};

}  // namespace zb
