#pragma once
// Small declarative helpers for authoring the play screen, and the pieces it is made of (one file
// each). Positions are in field units: the field's centre column is x 0, its columns 100 apart.
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "scene/Authoring.hpp"

struct SceneContext;
class GameObjectPool;

namespace play {

// Layers of the field's physics. The ball layer is the scene's; blocks and blasts have their own
// so that the collision matrix can keep balls out of the blast beams.
inline constexpr int BLOCK_LAYER = 9;
inline constexpr int BLAST_LAYER = 10;
// The ball's collision circle (the aim guide sweeps the same circle).
inline constexpr float BALL_RADIUS = 12.0f;

// Draw order inside the game panel, back to front.
enum Depth : int {
    DEPTH_BACKGROUND = 0,
    DEPTH_FRAME = 2,
    DEPTH_LINES = 4,
    DEPTH_BLOCK = 10,
    DEPTH_BLOCK_TEXT = 12,
    DEPTH_ARROW = 14,
    DEPTH_CHARACTER = 16,
    DEPTH_BALL = 20,
    DEPTH_EFFECT = 24,
    DEPTH_HUD = 30,
    DEPTH_HINT = 34,
};

using authoring::AddSprite;
using authoring::BindClick;
using authoring::LabelNode;
using authoring::Node;
using authoring::Rgb;
zb::GameObject* SpriteNode(const std::string& name, zb::GameObject* parent, zb::Vector2 at, const std::string& sprite,
                           int w, int h, int depth, zb::Color color = zb::Color::White(), bool sliced = false);
// A tagged solid (or overlap-only) box of the field with no body of its own.
zb::GameObject* FieldBox(const char* name, zb::GameObject* parent, zb::Vector2 at, zb::Vector2 size, const char* tag,
                         bool trigger = false);
// A pool object under parent that copies the template.
GameObjectPool* MakePool(const char* name, zb::GameObject* parent, zb::GameObject* templ, int count);

// The pieces.
struct FieldParts {
    zb::GameObject* field = nullptr;  // parent of everything that moves in play
    zb::GameObject* rows = nullptr;   // the row container
    zb::GameObject* arrow = nullptr;
    zb::GameObject* arrowScale = nullptr;
    zb::GameObject* character = nullptr;
    zb::GameObject* characterBody = nullptr;
    zb::Sprite* arrowShaft = nullptr;
    zb::GameObject* hand = nullptr;
    // Where the block that ended the game stood: its face, its count and a red rim.
    zb::GameObject* endMark = nullptr;
    zb::Sprite* endMarkFace = nullptr;
    zb::Label* endMarkCount = nullptr;
};
FieldParts BuildField(zb::GameObject* panel);
zb::GameObject* BuildBlockTemplate();
zb::GameObject* BuildBallTemplate();
zb::GameObject* BuildBreakTemplate();
zb::GameObject* BuildBombTemplate();
zb::GameObject* BuildGameOverPanel(zb::GameObject* panel);

}  // namespace play
