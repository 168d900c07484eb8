#pragma once
// Immediate-mode drawing for tools and overlays, valid inside Component::OnGUI. Rectangles are
// in GUI space: virtual 720 x 1280 units with the origin at the top left. What is called during
// a frame's GUI pass is drawn on top of the UI by the window backend; headless runs still run the
// pass, and a Button there answers true when the frame's touch ended inside it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace zb {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// One thing the GUI pass asked to draw, in GUI space (groups already applied).
struct GuiCommand {
    enum class Kind { Box, Button, Label };
    Kind kind = Kind::Box;
    Rect rect;
    std::string text;
    int fontSize = 24;
    bool hot = false;  // a button under the held touch
};

namespace GUI {
void BeginGroup(Rect r);
void EndGroup();
void Box(Rect r, std::string_view text);
bool Button(Rect r, std::string_view text);
void Label(Rect r, std::string_view text);
void SetFontSize(int size);
int fontSize();

// The commands recorded in the current frame's GUI pass (the renderer draws them).
const std::vector<GuiCommand>& Commands();
// Starts a new pass: commands, groups and font size start over. Backends call it before
// Engine::RunOnGUI; a pass of a later frame also starts over by itself.
void BeginPass();
}  // namespace GUI

}  // namespace zb
