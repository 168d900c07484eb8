#include "scene/ZimbalScene.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/UIRoot.hpp"
#include "scene/SceneContext.hpp"

namespace {

// In the order of the screen modes: the screen switcher shows panel i for mode i.
constexpr const char* PANEL_NAMES[6] = {"Title", "Game", "GameEnd", "BallChange", "Gacha", "BGChange"};

void BuildZimbalScene(zb::Engine& engine)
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
    for (int i = 0; i < 6; ++i) {
        ctx.panels[i] = zb::GameObject::Create(PANEL_NAMES[i], ctx.uiRoot);
        ctx.panels[i]->SetLayer(UI_LAYER);
    }

    BuildPlayScreen(ctx);
    BuildPanels(ctx);
    BuildServices(ctx);
}

}  // namespace

void RegisterZimbalScene(zb::Engine& engine)
{
    engine.RegisterScene(ZIMBAL_SCENE_NAME, [&engine] { BuildZimbalScene(engine); });
}
