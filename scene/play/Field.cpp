// The play field: seven columns of 100 units between two side lines, a top line, the bottom
// (danger) line where a solid block ends the game, and the floor where balls come to rest. Also
// the row container with its slide, the aim arrow, the character and the hint hand.
#include "engine/core/Engine.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/game/CheckDown.hpp"

namespace play {

// Field geometry (field units, y up). Rows start at y 400 and slide to 300; older rows move one
// row lower per turn, so a block reaches the bottom line at y -400 after eight rows.
inline constexpr float FIELD_HALF_WIDTH = 350;
inline constexpr float TOP_Y = 450;        // lower edge of the top line
inline constexpr float FLOOR_Y = -478;     // upper edge of the floor; balls rest above it at -450
inline constexpr float END_LINE_Y = -440;  // centre of the bottom line's band (-450 .. -430)
// Where the aiming hint's hand rests: in the field above the launcher. The hint's effect script
// (Data/EffectToolData, the Hand sway) moves it at the same height.
inline constexpr float HAND_X = 40;
inline constexpr float HAND_Y = -362;

FieldParts BuildField(zb::GameObject* panel)
{
    FieldParts parts;
    parts.field = Node("Field", panel);

    const float midY = (TOP_Y + FLOOR_Y) / 2;
    const int fieldHeight = static_cast<int>(TOP_Y - FLOOR_Y);
    SpriteNode("Frame", parts.field, {0, midY}, "field_frame", 716, fieldHeight + 12, DEPTH_FRAME,
               Rgb(255, 255, 255, 210), true);

    zb::GameObject* top = FieldBox("TopLine", parts.field, {0, TOP_Y + 10}, {760, 20}, "upline");
    AddSprite(top, "line_glow", 716, 14, DEPTH_LINES, Rgb(120, 170, 255), true);
    FieldBox("LeftLine", parts.field, {-FIELD_HALF_WIDTH - 10, midY}, {20, 1100}, "leftline");
    FieldBox("RightLine", parts.field, {FIELD_HALF_WIDTH + 10, midY}, {20, 1100}, "rightline");

    zb::GameObject* end = FieldBox("EndLine", parts.field, {0, END_LINE_Y}, {700, 20}, "endline", true);
    AddSprite(end, "line_glow", 716, 10, DEPTH_LINES, Rgb(255, 75, 92, 200), true);

    zb::GameObject* floor = FieldBox("Floor", parts.field, {0, FLOOR_Y - 20}, {760, 40}, "system");
    floor->AddComponent<CheckDown>();
    AddSprite(floor, "white", 716, 4, DEPTH_LINES, Rgb(120, 170, 255, 160));

    parts.rows = Node("Rows", parts.field);
    auto* slide = parts.rows->AddComponent<zb::TweenPosition>();
    slide->duration = 0.3f;
    slide->delay = 0.2f;
    slide->method = zb::Tween::Method::EaseOut;
    slide->SetEnabled(false);

    parts.character = Node("Character", parts.field, {0, -463});
    auto* walk = parts.character->AddComponent<zb::TweenPosition>();
    walk->duration = 0.3f;
    walk->delay = 0.1f;
    walk->method = zb::Tween::Method::EaseInOut;
    walk->SetEnabled(false);
    zb::GameObject* body = SpriteNode("Body", parts.character, {-44, -15}, "character", 60, 60, DEPTH_CHARACTER);
    body->GetComponent<zb::Sprite>()->SetPivot(zb::Widget::Pivot::Bottom);
    parts.characterBody = body;

    parts.arrow = Node("Arrow", parts.field, {0, -463});
    parts.arrowScale = Node("Scale", parts.arrow);
    zb::GameObject* shaft =
        SpriteNode("Shaft", parts.arrowScale, {0, 14}, "arrow", 40, 300, DEPTH_ARROW, Rgb(255, 255, 255, 220), true);
    shaft->GetComponent<zb::Sprite>()->SetPivot(zb::Widget::Pivot::Bottom);
    parts.arrowShaft = shaft->GetComponent<zb::Sprite>();
    parts.arrow->SetActive(false);

    // The block that reached the bottom line goes back to its pool as every block does; its
    // picture stays here under the game-over panel, rimmed in the bottom line's red.
    parts.endMark = Node("EndMark", parts.field);
    SpriteNode("Rim", parts.endMark, {0, 0}, "white", 112, 112, DEPTH_BLOCK - 1, Rgb(255, 75, 92));
    parts.endMarkFace =
        SpriteNode("Face", parts.endMark, {0, 0}, "box5", 98, 98, DEPTH_BLOCK)->GetComponent<zb::Sprite>();
    parts.endMarkCount = LabelNode("Count", parts.endMark, {0, 0}, "", 38, DEPTH_BLOCK_TEXT);
    parts.endMarkCount->SetOverflow(zb::Label::Overflow::ShrinkContent);
    parts.endMarkCount->SetDimensions(76, 50);
    parts.endMark->SetActive(false);

    // The "drag to aim" hand points up into the field beside the launcher, clear of the ball count
    // in the row below the floor (the hint's script sweeps it sideways at this height).
    parts.hand = SpriteNode("Hand", parts.field, {HAND_X, HAND_Y}, "hint_hand", 84, 96, DEPTH_HINT);
    // The first game's hint sequence writes its text here.
    LabelNode("HintText", parts.hand, {-40, 200}, "", 34, DEPTH_HINT);
    // Where there is a keyboard, the keys that do the same.
    zb::Label* keys = LabelNode("KeyHint", parts.hand, {-40, 158}, "or LEFT / RIGHT, then SPACE", 26, DEPTH_HINT,
                                Rgb(255, 255, 255, 190));
#ifdef __EMSCRIPTEN__
    keys->gameObject().SetActive(false);  // a phone's browser: touches only
#else
    keys->gameObject().SetActive(zb::Engine::Current().platform() == zb::PlatformKind::Desktop);
#endif
    parts.hand->SetActive(false);
    return parts;
}

}  // namespace play
