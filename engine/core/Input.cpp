#include "engine/core/Input.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

int CountCharacters(const std::string& utf8)
{
    int count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xc0) != 0x80) ++count;
    return count;
}

void DropLastCharacter(std::string& utf8)
{
    while (!utf8.empty() && (static_cast<unsigned char>(utf8.back()) & 0xc0) == 0x80) utf8.pop_back();
    if (!utf8.empty()) utf8.pop_back();
}

void InputState::OpenTextEntry(std::string initial, int maxChars)
{
    m_entry.open = true;
    m_entry.text = std::move(initial);
    m_entry.maxChars = maxChars;
    m_entry.ending = TextEntry::Ending::NONE;
}

void InputState::CloseTextEntry()
{
    m_entry = {};
    m_textQueue.clear();
}

void InputState::ApplyText()
{
    while (!m_textQueue.empty()) {
        auto item = std::move(m_textQueue.front());
        m_textQueue.pop_front();
        if (!m_entry.open || m_entry.ending != TextEntry::Ending::NONE) continue;  // nobody to type to
        if (const std::string* typed = std::get_if<std::string>(&item)) {
            // Piece by piece, so a paste stops at the limit on a whole character.
            for (size_t i = 0; i < typed->size();) {
                size_t next = i + 1;
                while (next < typed->size() && (static_cast<unsigned char>((*typed)[next]) & 0xc0) == 0x80) ++next;
                if (CountCharacters(m_entry.text) >= m_entry.maxChars) break;
                m_entry.text.append(*typed, i, next - i);
                i = next;
            }
        } else if (const TextEdit* edit = std::get_if<TextEdit>(&item)) {
            if (*edit == TextEdit::Backspace) DropLastCharacter(m_entry.text);
            if (*edit == TextEdit::Keep) m_entry.ending = TextEntry::Ending::KEPT;
            if (*edit == TextEdit::Cancel) m_entry.ending = TextEntry::Ending::CANCELLED;
        } else if (Value* value = std::get_if<Value>(&item)) {
            m_entry.text = std::move(value->text);
            while (CountCharacters(m_entry.text) > m_entry.maxChars) DropLastCharacter(m_entry.text);
            m_entry.ending = value->ending;
        }
    }
}

void InputState::BeginFrame()
{
    m_keyPressed = {};
    for (const KeyEvent& k : m_keyQueue) {
        if (k.down && !m_keyHeld[Index(k.key)]) m_keyPressed[Index(k.key)] = true;
        m_keyHeld[Index(k.key)] = k.down;
    }
    m_keyQueue.clear();
    ApplyText();
    // Escape that came as a key (a browser's Back, a key outside the page's field) leaves the
    // entry; and typing a name must not also aim, fire or go back.
    if (m_entry.open && m_entry.ending == TextEntry::Ending::NONE && m_keyPressed[Index(Key::Escape)])
        m_entry.ending = TextEntry::Ending::CANCELLED;
    if (m_entry.open) m_keyPressed = {};

    if (m_touch && (m_touch->phase == TouchPhase::Ended || m_touch->phase == TouchPhase::Canceled)) m_touch.reset();
    bool changed = false;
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
    if (!changed && m_touch) m_touch->phase = TouchPhase::Stationary;
}

bool Input::GetKey(Key key) { return Engine::Current().input().keyHeld(key); }

bool Input::GetKeyDown(Key key) { return Engine::Current().input().keyPressed(key); }

void Input::OpenTextEntry(const std::string& initial, int maxChars)
{
    Engine::Current().input().OpenTextEntry(initial, maxChars);
}

void Input::CloseTextEntry() { Engine::Current().input().CloseTextEntry(); }

const TextEntry& Input::textEntry() { return Engine::Current().input().textEntry(); }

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
