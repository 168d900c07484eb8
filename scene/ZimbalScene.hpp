#pragma once
// The game's scenes. A run starts in the small boot scene, which goes on through the loading
// scene (the logo and a progress bar) to the game's scene while the game's heavy resources (the
// sprite sheet, the fonts, the sounds) load in the load the bar shows. Everything the player sees
// in the game is authored here in code: the UI root and its camera, the managers, the six panels
// (built by the play, panel and service builders).
namespace zb {
class Engine;
}

inline constexpr const char* ZIMBAL_SCENE_NAME = "Zimbal";
inline constexpr const char* BOOT_SCENE_NAME = "Boot";
// The least time the loading screen stays at start. The bar's easing to full adds about a
// quarter of a second, so the logo shows for some 0.8 s: long enough to be read, short enough
// not to keep a player waiting.
inline constexpr float START_WAIT_SECONDS = 0.5f;

// The layers the authored objects use; the ball layer never collides with itself.
inline constexpr int UI_LAYER = 5;
inline constexpr int BALL_LAYER = 8;

struct ZimbalSceneOptions {
    bool devMenu = false;  // the developer menu at the top left (a developer's run: zimbal --dev)
};

// Registers the boot scene, the loading scene and the game's scene under their names.
void RegisterZimbalScenes(zb::Engine& engine, ZimbalSceneOptions options = {});
// Starts a run the one way every run starts (the window, headless runs, the player program, the
// tests): the boot scene at once; its first frames lead through the loading scene to the game.
bool StartZimbal(zb::Engine& engine);

void BuildBootScene();     // scene/LoadingScreen.cpp
void BuildLoadingScene();  // scene/LoadingScreen.cpp
