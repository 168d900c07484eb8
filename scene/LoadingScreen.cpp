// The first two scenes of every run. The boot scene holds what lives for the whole run and sends
// the app on through the loading scene. The loading scene shows the logo over the title's
// background and a progress bar, drawn from small pictures of their own (not the game's sprite
// sheet, which the load itself decodes), so that it is quick to show.
#include "engine/ui/CoverScreen.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Texture.hpp"
#include "engine/ui/UIRoot.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/framework/BootScene.hpp"
#include "src/framework/FrameWork.hpp"
#include "src/framework/LoadingScene.hpp"

namespace {

// A picture of its own ("loading/logo") stretched to w x h at a point of the 720 x 1280 screen.
zb::Texture* Picture(const std::string& name, zb::GameObject* parent, zb::Vector2 at, int w, int h, int depth)
{
    zb::GameObject* object = zb::GameObject::Create(name, parent);
    object->SetLayer(UI_LAYER);
    object->transform().SetLocalPosition({at.x, at.y, 0});
    auto* picture = object->AddComponent<zb::Texture>();
    picture->SetDimensions(w, h);
    picture->SetDepth(depth);
    const std::string resource = "loading/" + name;
    const auto file = zb::Resources::FindFile(resource);
    if (file) picture->SetTexture(zb::Texture2D::LoadFile(*file));
    if (!picture->texture()) zb::Log::Error("[LoadingScreen] no picture " + resource);
    return picture;
}

}  // namespace

void BuildBootScene()
{
    // The application root, first of all: kept across scene loads for the whole run, it reads
    // the effect scripts and steps them, and switches the log off.
    zb::GameObject::Create("FrameWork")->AddComponent<FrameWork>();
    zb::GameObject* boot = zb::GameObject::Create("Boot");
    auto* start = boot->AddComponent<BootScene>();
    start->m_nextScene = ZIMBAL_SCENE_NAME;
    start->m_waitTime = START_WAIT_SECONDS;
}

void BuildLoadingScene()
{
    zb::GameObject* root = zb::GameObject::Create("UI Root");
    root->SetLayer(UI_LAYER);
    root->AddComponent<zb::UIRoot>();
    zb::GameObject* cameraObject = zb::GameObject::Create("Camera", root);
    cameraObject->SetLayer(UI_LAYER);
    cameraObject->AddComponent<zb::Camera>()->cullingMask = ~0;

    Picture("background", root, {0, 0}, 720, 1280, 0)->gameObject().AddComponent<zb::CoverScreen>();
    Picture("logo", root, {0, 400}, 600, 200, 1);  // where the title shows it
    Picture("bar_track", root, {0, -330}, 480, 28, 1);
    zb::Texture* bar = Picture("bar_fill", root, {0, -330}, 480, 28, 2);
    bar->SetFillAmount(0);
    root->AddComponent<LoadingScene>()->progressBar = bar;
}
