#include "scene/ZimbalScene.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/SoundEffectPlugin.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/media/FontCache.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Atlas.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/UIRoot.hpp"
#include "scene/SceneContext.hpp"
#include "src/devtools/QVChitMenu.hpp"
#include "src/framework/LoadingScene.hpp"
#include "src/screens/ScreenHooks.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"

namespace {

// In the order of the screen modes: the screen switcher shows panel i for mode i.
// In SCENEMODE order.
constexpr auto PANEL_NAMES =
    std::to_array<const char*>({"Title", "Game", "GameEnd", "BallChange", "Gacha", "BGChange"});
static_assert(PANEL_NAMES.size() == GameMode::MAX, "one panel name per screen");

// The sound player's three clips, in the order of EFF_SOUND, and the music: the game's loop and
// the title's.
constexpr std::array<const char*, 3> EFFECT_CLIPS = {"sound/eat", "sound/end", "sound/gacha"};
constexpr std::array<const char*, 2> MUSIC = {"music/play", "music/title"};
constexpr const char* NEW_BEST_CLIP = "sound/best";  // the game-end screen's fanfare
// The fonts the game's texts are drawn in: the labels' and the overlays' (adverts, leaderboard).
// The Hangul font (4 MB) serves only the developer menu and opens from its file when it draws.
constexpr std::array<const char*, 2> FONTS = {"main", "main_regular"};
constexpr int FONT_OPENED_SIZE = 40;  // a size the game's texts are drawn at

// The sound player with the source its three clips play through and the music, with the source
// it loops through.
void BuildSoundPlayer(zb::GameObject* managers, zb::GameObject* gamePanel)
{
    zb::GameObject* object = zb::GameObject::Create("SoundPlayer", managers);
    auto* player = object->AddComponent<SoundPlayer>();
    player->m_nubisPlayerEff = zb::GameObject::Create("Eff", object)->AddComponent<zb::AudioSource>();
    player->m_nubisPlayerBG = zb::GameObject::Create("BG", object)->AddComponent<zb::AudioSource>();
    for (const char* clip : EFFECT_CLIPS) player->m_eff.push_back(zb::AudioClip::Load(clip));
    player->m_newBest = zb::AudioClip::Load(NEW_BEST_CLIP);
    player->m_bg = zb::AudioClip::Load(MUSIC[0]);
    player->m_bgTitle = zb::AudioClip::Load(MUSIC[1]);
    player->m_gamePanel = gamePanel;
}

// What loading the game's scene does before building it, in the load the loading bar shows:
// bring the sprite sheet to the drawer (only a run that draws uses it: 16 MB that a headless run
// never needs), read and open the fonts, open the sound device and load the sounds. What is loaded
// here is kept by the engine's caches, where the scene and the sound player then find it.
std::vector<zb::SceneLoadStep> GameSceneLoad(zb::Engine& engine)
{
    std::vector<zb::SceneLoadStep> steps;
    if (!engine.backend().headless() && zb::Atlas::Main().pictureWanted()) {
        // Uploaded a band of rows at a time while frames go on, so that the decoded sheet is never
        // held whole beside the drawer's copy; a drawer that cannot take bands gets it decoded
        // whole (on a thread of the atlas's own where there are threads) and uploads it when it
        // first draws it.
        zb::Atlas& atlas = zb::Atlas::Main();
        if (engine.backend().UploadSpriteSheetPart() && atlas.pictureWanted()) atlas.DecodeInBackground();
        steps.push_back(
            {"the sprite sheet",
             6,
             {},
             [&engine] { return engine.backend().UploadSpriteSheetPart() && zb::Atlas::Main().decodeFinished(); },
             [] {
                 if (zb::Atlas::Main().pictureWanted()) zb::Atlas::Main().texture();
             }});
    }
    // Each font's file is read once, when it is first opened.
    for (const char* font : FONTS)
        steps.push_back(
            {std::string("font ") + font, 1, {}, {}, [font] { zb::FontCache::Get(font, FONT_OPENED_SIZE); }});
    steps.push_back({"sounds", 1, {}, {}, [] {
                         for (std::string_view name : SoundPlayer::EFF_NAMES)
                             zb::SoundEffectPlugin::Current().LoadSound(name);
                         for (const char* clip : EFFECT_CLIPS) zb::AudioClip::Load(clip);
                         zb::AudioClip::Load(NEW_BEST_CLIP);
                         for (const char* music : MUSIC) zb::AudioClip::Load(music);
                     }});
    return steps;
}

void BuildZimbalScene(zb::Engine& engine, ZimbalSceneOptions options)
{
    engine.SetLayerName(UI_LAYER, "UI");
    engine.SetLayerName(BALL_LAYER, "ball");

    SceneContext ctx;
    ctx.uiRoot = zb::GameObject::Create("UI Root");
    ctx.uiRoot->SetLayer(UI_LAYER);
    ctx.uiRoot->AddComponent<zb::UIRoot>();

    zb::GameObject* cameraObject = zb::GameObject::Create("Camera", ctx.uiRoot);
    cameraObject->SetLayer(UI_LAYER);
    ctx.uiCamera = cameraObject->AddComponent<zb::Camera>();
    ctx.uiCamera->cullingMask = ~0;  // the whole game is drawn by the one UI camera

    ctx.managers = zb::GameObject::Create("Managers");
    for (size_t i = 0; i < ctx.panels.size(); ++i) {
        ctx.panels[i] = zb::GameObject::Create(PANEL_NAMES[i], ctx.uiRoot);
        ctx.panels[i]->SetLayer(UI_LAYER);
    }
    BuildSoundPlayer(ctx.managers, ctx.panels[GameMode::GAME]);

    BuildPlayScreen(ctx);
    BuildPanels(ctx);
    BuildServices(ctx);

    // Each screen's entrance is an effect sequence (assets/effects/EffectToolData.xml).
    constexpr auto ENTRANCES = std::to_array<const char*>(
        {"TitleEntrance", "GameOpen", "GameEndOpen", "BallShopOpen", "GachaOpen", "BgShopOpen"});
    static_assert(ENTRANCES.size() == GameMode::MAX, "one entrance per screen");
    for (size_t i = 0; i < ctx.panels.size(); ++i)
        ctx.panels[i]->AddComponent<UIEffPlayOnShow>()->m_effName = ENTRANCES[i];
    if (options.devMenu) zb::GameObject::Create("ChitMenu", ctx.managers)->AddComponent<QVChitMenu>();
    // The game controller and the advert manager reach the screens above them through these.
    ScreenHooks::Install();
}

}  // namespace

void RegisterZimbalScenes(zb::Engine& engine, ZimbalSceneOptions options)
{
    engine.RegisterScene(BOOT_SCENE_NAME, BuildBootScene);
    engine.RegisterScene(LoadingScene::LOADING_SCENE_NAME, BuildLoadingScene);
    engine.RegisterScene(
        ZIMBAL_SCENE_NAME, [&engine, options] { BuildZimbalScene(engine, options); },
        [&engine] { return GameSceneLoad(engine); });
}

bool StartZimbal(zb::Engine& engine) { return engine.LoadScene(BOOT_SCENE_NAME); }
