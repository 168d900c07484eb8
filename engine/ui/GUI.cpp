#include "engine/ui/GUI.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UIRoot.hpp"

namespace zb {

namespace {
struct GuiState {
    long long frame = -1;
    const Engine* engine = nullptr;
    std::vector<GuiCommand> commands;
    // The texts of earlier passes' commands, kept with their room: a pass that draws the same
    // overlay every frame records its texts without allocating.
    std::vector<std::string> spareTexts;
    std::vector<Vector2> groups;    // absolute offsets of the open groups
    std::vector<Rect> lastButtons;  // the buttons of the previous frame's pass
    int fontSize = 24;
    Color contentColor = Color::White();
    TextAlign align = TextAlign::Left;
    std::string buttonSprite;
    std::string font;
    // The button the current touch went down on (drawn in the frame the touch began); only a
    // touch that began on a button clicks it when it ends there.
    bool pressed = false;
    Rect pressedRect;
    void ResetStyle()
    {
        fontSize = 24;
        contentColor = Color::White();
        align = TextAlign::Left;
        buttonSprite.clear();
        font.clear();
    }
};
void Clear(GuiState& s)
{
    for (GuiCommand& c : s.commands) s.spareTexts.push_back(std::move(c.text));
    s.commands.clear();
}
GuiState& State()
{
    static GuiState state;
    // A pass of another frame or engine starts clean even when no backend began it.
    Engine* e = Engine::CurrentOrNull();
    long long frame = e ? e->time().frameCount : -1;
    if (state.frame != frame || state.engine != e) {
        // Cleared rather than replaced: the lists keep their room from frame to frame.
        state.lastButtons.clear();
        if (state.engine == e)
            for (const GuiCommand& c : state.commands)
                if (c.kind == GuiCommand::Kind::Button) state.lastButtons.push_back(c.rect);
        Clear(state);
        state.groups.clear();
        state.ResetStyle();
        state.frame = frame;
        state.engine = e;
        const auto& touch = e ? e->input().touch() : std::nullopt;
        if (!touch || touch->phase == TouchPhase::Began) state.pressed = false;
    }
    return state;
}
Rect Absolute(Rect r)
{
    const auto& g = State().groups;
    if (!g.empty()) {
        r.x += g.back().x;
        r.y += g.back().y;
    }
    return r;
}
GuiCommand& Record(GuiCommand::Kind kind, Rect r, std::string_view text, bool hot = false)
{
    GuiState& s = State();
    GuiCommand c;
    c.kind = kind;
    c.rect = Absolute(r);
    if (!s.spareTexts.empty()) {
        c.text = std::move(s.spareTexts.back());
        s.spareTexts.pop_back();
    }
    c.text.assign(text);
    c.fontSize = s.fontSize;
    c.hot = hot;
    c.color = s.contentColor;
    c.align = kind == GuiCommand::Kind::Label ? s.align : TextAlign::Center;
    c.font = s.font;
    if (kind == GuiCommand::Kind::Button) c.sprite = s.buttonSprite;
    s.commands.push_back(std::move(c));
    return s.commands.back();
}
}  // namespace

namespace GUI {

void BeginPass()
{
    GuiState& s = State();
    Clear(s);
    s.groups.clear();
    s.ResetStyle();
}

void BeginGroup(Rect r)
{
    Rect a = Absolute(r);
    State().groups.push_back({a.x, a.y});
}

void EndGroup()
{
    auto& g = State().groups;
    if (g.empty()) {
        Log::Warning("GUI: EndGroup without BeginGroup");
        return;
    }
    g.pop_back();
}

void Box(Rect r, std::string_view text) { Record(GuiCommand::Kind::Box, r, text); }

bool Button(Rect r, std::string_view text)
{
    GuiState& s = State();
    Rect a = Absolute(r);
    bool clicked = false, hot = false;
    if (Engine* e = Engine::CurrentOrNull()) {
        const auto& t = e->input().touch();
        const bool inside = t && a.Contains(UIRoot::ScreenToGui(t->position));
        if (inside && t->phase == TouchPhase::Began) {
            s.pressed = true;
            s.pressedRect = a;
        }
        // The same button in a later frame: one drawn at the same place. A touch that began
        // elsewhere (on the game button that opened this overlay, say) clicks nothing.
        const bool mine = s.pressed && s.pressedRect.x == a.x && s.pressedRect.y == a.y &&
                          s.pressedRect.width == a.width && s.pressedRect.height == a.height;
        if (inside && mine) {
            clicked = t->phase == TouchPhase::Ended;
            hot = !clicked && t->phase != TouchPhase::Canceled;
        }
    }
    Record(GuiCommand::Kind::Button, r, text, hot);
    return clicked;
}

void Label(Rect r, std::string_view text) { Record(GuiCommand::Kind::Label, r, text); }

void DrawRect(Rect r, Color color) { Record(GuiCommand::Kind::Fill, r, {}).color = color; }

void DrawSprite(Rect r, std::string_view sprite, Color tint)
{
    GuiCommand& c = Record(GuiCommand::Kind::Sprite, r, {});
    c.sprite = std::string(sprite);
    c.color = tint;
}

void SetFontSize(int size) { State().fontSize = std::clamp(size, 1, 512); }

void SetContentColor(Color color) { State().contentColor = color; }

void SetAlignment(TextAlign align) { State().align = align; }

void SetButtonSprite(std::string_view sprite) { State().buttonSprite = std::string(sprite); }

void SetFont(std::string_view font) { State().font = std::string(font); }

int fontSize() { return State().fontSize; }

bool ButtonAt(Vector2 screen)
{
    const Vector2 gui = UIRoot::ScreenToGui(screen);
    for (const Rect& r : State().lastButtons)
        if (r.Contains(gui)) return true;
    return false;
}

const std::vector<GuiCommand>& Commands() { return State().commands; }

}  // namespace GUI
}  // namespace zb
