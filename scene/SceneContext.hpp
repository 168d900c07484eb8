#pragma once
// What the builders of the authored scene share. ZimbalScene makes these objects, then the play
// screen and the panels are built into them inside one authored batch (so every Awake runs after
// all references are wired).
#include <array>

#include "src/screens/GameMode.hpp"

namespace zb {
class GameObject;
class Camera;
}  // namespace zb

struct SceneContext {
    zb::GameObject* uiRoot = nullptr;    // the UI root: 720 x 1280 virtual, origin at the centre, y up
    zb::Camera* uiCamera = nullptr;      // the camera that draws the UI
    zb::GameObject* managers = nullptr;  // an always-active object for manager components
    // TITLE, GAME, GAME_END, BALL_CHANGE, GACHA, BG_CHANGE: empty active objects under uiRoot.
    std::array<zb::GameObject*, GameMode::MAX> panels{};
};

void BuildPlayScreen(SceneContext& ctx);  // scene/play/: the game screen, its templates and pools
void BuildPanels(SceneContext& ctx);      // scene/panels/: the other five panels, the pause menu, the screen managers
void BuildServices(SceneContext& ctx);    // scene/services/: the advert, leaderboard and share managers
