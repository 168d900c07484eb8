/*
 * Carries a scene name and a wait time across a scene change in static fields. SetLoadingScene
 * stores them and switches to the loading scene, whose Start runs a coroutine that loads the named
 * scene, moves the bar and finally permits activation. Both fields are reset for each new engine.
 */
#include "src/framework/LoadingScene.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/StartupMarks.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Texture.hpp"
#include "src/framework/QVEventManager.hpp"

std::string LoadingScene::sceneName;
float LoadingScene::waitTime = 1;

namespace {
const bool g_resetsWithEngine = (zb::Engine::OnNewEngine([] {
                                     LoadingScene::sceneName.clear();
                                     LoadingScene::waitTime = 1;
                                 }),
                                 true);
}  // namespace

void LoadingScene::SetLoadingScene(const std::string& name, float waitTimeValue)
{
    sceneName = name;
    waitTime = waitTimeValue;
    // Done before the switch, so handlers registered by the next scene's objects are not wiped.
    if (QVEventManager* bus = QVEventManager::Instance()) bus->Clear();
    if (!zb::Engine::Current().LoadScene(LOADING_SCENE_NAME))
        zb::Log::Alert(std::string("[LoadingScene] the app has no scene \"") + LOADING_SCENE_NAME + "\"; staying here");
}

void LoadingScene::Start() { StartCoroutine(LoadScene()); }

zb::Routine LoadingScene::LoadScene()
{
    co_await zb::NextFrame{};
    m_operation = zb::Engine::Current().LoadSceneAsync(sceneName);
    zb::AsyncOperation* op = m_operation.get();
    if (!op) {
        zb::Log::Alert("[LoadingScene] cannot load the scene \"" + sceneName + "\"; the loading screen stays");
        co_return;
    }
    // Holds the switch back until the loop below finds load, wait and bar all complete.
    op->allowSceneActivation = false;
    float timer = 0;
    bool markedLoaded = false;
    while (!op->isDone) {
        co_await zb::NextFrame{};
        const float dt = zb::Time::deltaTime();
        timer += dt;
        // Counts down the static itself, so it may go below zero; the test below therefore uses <=
        // 0.
        waitTime -= dt;
        zb::Texture* bar = progressBar.get();
        if (op->progress >= 0.9f && !markedLoaded) {
            markedLoaded = true;
            zb::StartupMarks::Mark("loaded scene=" + sceneName);
        }
        if (op->progress >= 0.9f && waitTime <= 0) {
            if (bar) bar->SetFillAmount(zb::Lerp(bar->fillAmount(), 1, timer));
            if (!bar || bar->fillAmount() == 1.0f) op->allowSceneActivation = true;
        } else if (bar) {
            // With the bar at 0.2, progress 0.6 and timer 0.5, the bar moves to 0.4. The timer
            // keeps growing, so each step covers a larger share of the gap until the bar catches
            // up.
            bar->SetFillAmount(zb::Lerp(bar->fillAmount(), op->progress, timer));
            if (bar->fillAmount() >= op->progress) timer = 0;
        }
    }
}
