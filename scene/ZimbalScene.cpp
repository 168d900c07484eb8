#include "scene/ZimbalScene.hpp"

#include "engine/core/Engine.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/UIRoot.hpp"
#include "scene/SceneContext.hpp"
#include "src/devtools/QVChitMenu.hpp"
#include "src/framework/FrameWork.hpp"
#include "src/sound/SoundPlayer.hpp"
#include "src/uieff/UIEffPlayOnShow.hpp"

namespace {

// In the order of the screen modes: the screen switcher shows panel i for mode i.
constexpr const char* PANEL_NAMES[6] = {"Title", "Game", "GameEnd", "BallChange", "Gacha", "BGChange"};

// The sound player with the source its three clips play through, in the order of EFF_SOUND,
// and the music: the game's loop, the title's, and the source they loop through.
void BuildSoundPlayer(zb::GameObject* managers, zb::GameObject* gamePanel)
{
    zb::GameObject* object = zb::GameObject::Create("SoundPlayer", managers);
    auto* player = object->AddComponent<SoundPlayer>();
    player->m_nubisPlayerEff = zb::GameObject::Create("Eff", object)->AddComponent<zb::AudioSource>();
    player->m_nubisPlayerBG = zb::GameObject::Create("BG", object)->AddComponent<zb::AudioSource>();
    for (const char* clip : {"sound/eat", "sound/end", "sound/gacha"})
        player->m_eff.push_back(zb::AudioClip::Load(clip));
    player->m_bg = zb::AudioClip::Load("music/play");
    player->m_bgTitle = zb::AudioClip::Load("music/title");
    player->m_gamePanel = gamePanel;
}

void BuildZimbalScene(zb::Engine& engine, ZimbalSceneOptions options)
{
    engine.SetLayerName(UI_LAYER, "UI");
    engine.SetLayerName(BALL_LAYER, "ball");

    // The application root: kept across scene loads; it reads the effect scripts and steps them.
    zb::GameObject::Create("FrameWork")->AddComponent<FrameWork>();

    SceneContext ctx;
    ctx.uiRoot = zb::GameObject::Create("UI Root");
    ctx.uiRoot->SetLayer(UI_LAYER);
    ctx.uiRoot->AddComponent<zb::UIRoot>();

    zb::GameObject* cameraObject = zb::GameObject::Create("Camera", ctx.uiRoot);
    cameraObject->SetLayer(UI_LAYER);
    ctx.uiCamera = cameraObject->AddComponent<zb::Camera>();
    ctx.uiCamera->cullingMask = ~0;  // the whole game is drawn by the one UI camera

    ctx.managers = zb::GameObject::Create("Managers");
    for (int i = 0; i < 6; ++i) {
        ctx.panels[i] = zb::GameObject::Create(PANEL_NAMES[i], ctx.uiRoot);
        ctx.panels[i]->SetLayer(UI_LAYER);
    }
    BuildSoundPlayer(ctx.managers, ctx.panels[1]);

    BuildPlayScreen(ctx);
    BuildPanels(ctx);
    BuildServices(ctx);

    // Each screen's entrance is an effect sequence (assets/effects/EffectToolData.xml).
    constexpr const char* ENTRANCES[6] = {"TitleEntrance", "GameOpen",  "GameEndOpen",
                                          "BallShopOpen",  "GachaOpen", "BgShopOpen"};
    for (int i = 0; i < 6; ++i) ctx.panels[i]->AddComponent<UIEffPlayOnShow>()->m_effName = ENTRANCES[i];
    if (options.devMenu) zb::GameObject::Create("ChitMenu", ctx.managers)->AddComponent<QVChitMenu>();
}

}  // namespace

void RegisterZimbalScene(zb::Engine& engine, ZimbalSceneOptions options)
{
    engine.RegisterScene(ZIMBAL_SCENE_NAME, [&engine, options] { BuildZimbalScene(engine, options); });
}
