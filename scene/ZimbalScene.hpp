#pragma once
// The game's one scene. Everything the player sees is authored here in code: the UI root and its
// camera, the managers, the six panels (built by the play, panel and service builders).
namespace zb {
class Engine;
}

inline constexpr const char* ZIMBAL_SCENE_NAME = "Zimbal";

// The layers the authored objects use; the ball layer never collides with itself.
inline constexpr int UI_LAYER = 5;
inline constexpr int BALL_LAYER = 8;

struct ZimbalSceneOptions {
    bool devMenu = false;  // the developer menu at the top left (a developer's run: zimbal --dev)
};

// Registers the scene under ZIMBAL_SCENE_NAME; LoadScene then builds it.
void RegisterZimbalScene(zb::Engine& engine, ZimbalSceneOptions options = {});
