#pragma once
// Immediate-mode drawing for tools and overlays, valid inside Component::OnGUI. Rectangles are
// in GUI space: virtual 720 x 1280 units with the origin at the top left. What is called during
// a frame's GUI pass is drawn on top of the UI by the window backend; headless runs still run the
// pass, and a Button there answers true when the frame's touch ended inside it, having begun
// inside it too (on the same button drawn in the frame the touch began).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace zb {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

enum class TextAlign { Left, Center, Right };

// One thing the GUI pass asked to draw, in GUI space (groups already applied).
struct GuiCommand {
    enum class Kind { Box, Button, Label, Fill, Sprite };
    Kind kind = Kind::Box;
    Rect rect;
    std::string text;
    int fontSize = 24;
    bool hot = false;  // a button under the held touch
    // Fill: the colour; Sprite: the tint; Box, Button and Label: the colour of the text.
    Color color = Color::White();
    TextAlign align = TextAlign::Center;  // where a label's text sits in its rectangle
    std::string sprite;                   // Sprite: the atlas sprite; Button: its face ("": a plain box)
    std::string font;                     // the text's font ("": the plain GUI font)
};

namespace GUI {
void BeginGroup(Rect r);
void EndGroup();
void Box(Rect r, std::string_view text);
bool Button(Rect r, std::string_view text);
void Label(Rect r, std::string_view text);
// A rectangle of one colour (opaque when its alpha is 1).
void DrawRect(Rect r, Color color);
// A sprite of the UI atlas stretched over the rectangle and tinted; a sprite with nine-slice
// borders keeps its corners. An unknown name draws nothing.
void DrawSprite(Rect r, std::string_view sprite, Color tint = Color::White());
void SetFontSize(int size);
int fontSize();
// The state below applies to what is recorded after it, until changed or the next pass.
// Text colour of labels, boxes and buttons (white by default).
void SetContentColor(Color color);
// Where a label's text sits in its rectangle (left by default; boxes and buttons centre theirs).
void SetAlignment(TextAlign align);
// The face of later buttons: an atlas sprite drawn sliced, darkened while held ("": a plain box).
void SetButtonSprite(std::string_view sprite);
// The font of later texts, by asset name ("": the plain GUI font).
void SetFont(std::string_view font);

// The commands recorded in the current frame's GUI pass (the renderer draws them).
const std::vector<GuiCommand>& Commands();
// Whether the last finished pass drew a button at this screen point (pixels, origin at the lower
// left, as touches use them): a touch that begins there is the GUI's, not the game's.
bool ButtonAt(Vector2 screen);
// Starts a new pass: commands, groups, font size and the state above start over. Backends call
// it before Engine::RunOnGUI; a pass of a later frame also starts over by itself.
void BeginPass();
}  // namespace GUI

}  // namespace zb
