// zimbal in the browser: the game set up as on the desktop (the window is the page's canvas),
// one engine frame per browser frame. The page's script (zimbal-pre.js) has loaded the data
// folder from IndexedDB before main runs and copies it back after every save; it turns the
// phone's Back button into Escape and holds the screen awake when the game asks.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/LaunchOptions.hpp"
#include "app/ZimbalApp.hpp"
#include "app/web/WebShare.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"
#include "engine/services/LocalGameServicesClient.hpp"
#include "engine/services/ServiceOverlayLook.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Texture.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/LoadingScene.hpp"
#include "src/framework/SceneSearch.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"
#include "src/screens/GameSystemMenu.hpp"
#include "src/screens/KeyboardControls.hpp"

namespace {

constexpr const char* DATA_DIR = "/zimbal-data";  // mounted on IndexedDB by zimbal-pre.js
constexpr const char* ASSETS_DIR = "/assets";     // the packed resources, preloaded

std::unique_ptr<zb::Engine> g_engine;
long long g_frames = 0;
long long g_touchBegins = 0;
std::string g_state;
int g_awake = -1;  // what the page was last told: 1 keep the screen on, 0 let it sleep

// The manager of the scene as it stands, or none. Never T::Instance(): asked while the loading
// screen shows, it would make a bare manager of its own that the game scene then plays beside.
template <class T>
T* Existing()
{
    return SceneSearch::FindFirst<T>();
}

// The screen stays on while the game asks never to sleep, except behind the pause menu (the page
// lets it go while hidden too). Looked at four times a second.
void TellWakefulness()
{
    if (g_frames % 15 != 0) return;
    const GameSystemMenu* menu = Existing<GameSystemMenu>();
    const int awake = g_engine->sleepTimeout() == -1 && !(menu && menu->m_isPause) ? 1 : 0;
    if (awake == g_awake) return;
    g_awake = awake;
    if (awake)
        EM_ASM({
            if (Module.zimbalKeepAwake) Module.zimbalKeepAwake(true);
        });
    else
        EM_ASM({
            if (Module.zimbalKeepAwake) Module.zimbalKeepAwake(false);
        });
}

void Frame()
{
    if (!g_engine->Step()) {
        emscripten_cancel_main_loop();
        return;
    }
    ++g_frames;
    const auto& touch = g_engine->input().touch();
    if (touch && touch->phase == zb::TouchPhase::Began) ++g_touchBegins;
    TellWakefulness();
}

// Screen pixels (origin lower left) to the page's CSS pixels (origin upper left).
void AppendPagePoint(std::ostringstream& out, const char* name, zb::Vector2 screen)
{
    const double ratio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    out << ",\"" << name << "\":[" << screen.x / ratio << "," << (g_engine->screenHeight() - screen.y) / ratio << "]";
}

}  // namespace

// The phone's Back button: Escape for the next frame, a press and its release.
extern "C" EMSCRIPTEN_KEEPALIVE void zimbal_back()
{
    if (!g_engine) return;
    g_engine->input().QueueKey(zb::Key::Escape, true);
    g_engine->input().QueueKey(zb::Key::Escape, false);
}

// The game put away and taken out again, as when the page hides (a phone turned sideways): in
// play it waits in the pause menu.
extern "C" EMSCRIPTEN_KEEPALIVE void zimbal_interrupt()
{
    if (!g_engine) return;
    g_engine->SetApplicationPaused(true);
    g_engine->SetApplicationPaused(false);
}

// How far the game's own loading screen has filled its bar (0..1), or -1 once it is gone: the
// page's loading screen stays over the canvas until then, its bar finishing with the game's.
extern "C" EMSCRIPTEN_KEEPALIVE double zimbal_loading()
{
    if (!g_engine || g_frames == 0) return 0;
    const std::string& scene = g_engine->activeScene().name();
    if (scene != BOOT_SCENE_NAME && scene != LoadingScene::LOADING_SCENE_NAME) return -1;
    const LoadingScene* loading = Existing<LoadingScene>();
    const zb::Texture* bar = loading ? loading->progressBar.get() : nullptr;
    return bar ? bar->fillAmount() : 0;
}

// What the page's tests look at: frames run, touches begun, the game's mode and numbers, whether
// a change waits to be saved, whether the leaderboard view is open, where the title's play, share
// and ranking buttons, the game over's end button, the launcher and the pause menu's full screen
// switch are on the page, whether the title's quit hint shows and whether the pause menu is open.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zimbal_state()
{
    std::ostringstream out;
    out << "{\"frames\":" << g_frames << ",\"touchBegins\":" << g_touchBegins;
    if (g_engine) {
        out << ",\"screen\":[" << g_engine->screenWidth() << "," << g_engine->screenHeight() << "]";
        if (const InGame* game = Existing<InGame>()) {
            out << ",\"mode\":" << int(game->m_mode);
            // The title shows before the play screen has handed the game its camera.
            const zb::GameObject* title = zb::GameObject::Find("UI Root/Title");
            const zb::Camera* camera = game->m_uicamera.get()
                                           ? game->m_uicamera.get()
                                           : zb::Camera::FindCameraForLayer(title ? title->layer() : 5);
            for (const auto& [name, path] :
                 {std::pair{"play", "UI Root/Title/PlayButton"}, std::pair{"share", "UI Root/Title/ShareButton"},
                  std::pair{"ranking", "UI Root/Title/LeaderboardButton"},
                  std::pair{"end", "UI Root/Game/GameOver/EndButton"},
                  std::pair{"fullScreen", "UI Root/Game/SystemMenu/Menu/Card/FullScreenButton"}}) {
                const zb::GameObject* button = zb::GameObject::Find(path);
                if (!button || !button->activeInHierarchy() || !camera) continue;
                const zb::Vector3 s = camera->WorldToScreenPoint(button->transform().position());
                AppendPagePoint(out, name, {s.x, s.y});
            }
            if (game->m_mode == InGame::PLAY) AppendPagePoint(out, "launcher", game->ArrowScreenPosition());
            const zb::GameObject* quitHint = zb::GameObject::Find("UI Root/Title/QuitHint");
            out << ",\"quitHint\":" << (quitHint && quitHint->activeInHierarchy() ? "true" : "false");
        }
        if (const GameSystemMenu* menu = Existing<GameSystemMenu>())
            out << ",\"paused\":" << (menu->m_isPause ? "true" : "false");
        if (const BlockManager* blocks = Existing<BlockManager>())
            out << ",\"score\":" << blocks->m_lastcount << ",\"rows\":" << blocks->makeCount;
        if (const BallManager* balls = Existing<BallManager>())
            out << ",\"balls\":" << balls->m_count << ",\"flying\":" << (balls->m_isStart ? "true" : "false");
        out << ",\"saved\":" << (SaveData::m_stime <= 0 ? "true" : "false");
        if (const auto* board =
                dynamic_cast<const zb::LocalGameServicesClient*>(g_engine->GetService<zb::GameServicesClient>()))
            out << ",\"boardOpen\":" << (board->leaderboardShowing() ? "true" : "false");
        if (const SaveData* save = SaveData::Get())
            out << ",\"best\":" << save->save.user.bestScore << ",\"coins\":" << save->save.user.coin;
    }
    out << "}";
    g_state = out.str();
    return g_state.c_str();
}

int main()
{
    LaunchOptions options;
    options.dataDir = DATA_DIR;
    options.assetsDir = ASSETS_DIR;
    // The online board is the page's own site's /api/ (scripts/web.sh --with-server serves it
    // there); where nothing answers, the RANKING panel says "offline" and shows the local board.
    options.leaderboardUrl = std::string(emscripten_run_script_string("location.origin")) + "/api";
    // Shares link to the page the game is served from.
    options.storeUrl = emscripten_run_script_string("location.origin + location.pathname");
    zb::SdlBackendOptions window;
    window.width = EM_ASM_INT({ return window.innerWidth; });
    window.height = EM_ASM_INT({ return window.innerHeight; });
    // The page sizes the canvas: a phone turned sideways is lower than a desktop window may be,
    // and a canvas held taller than the page would lose its bottom.
    window.minWidth = 0;
    window.minHeight = 0;

    // The page is the only game using its data folder (the browser keeps one per site), so no
    // lock is claimed; the engine log is off as in a released desktop game.
    zb::Log::SetEnabled(options.log);
    g_engine = std::make_unique<zb::Engine>(ZimbalEngineConfig(options, DATA_DIR));
    if (!OpenZimbal(*g_engine, options, window, std::cerr)) return 1;
    g_engine->SetService<zb::AndroidBridge>(std::make_unique<zb::DesktopAndroidBridge>(WebShare::Share));
    // Leaving from the title goes back in the browser's history (a program cannot quit a page).
    KeyboardControls::leave = [] {
        EM_ASM({
            if (Module.zimbalLeave) Module.zimbalLeave();
        });
    };
    if (!StartZimbalScene(*g_engine, options, std::cerr)) return 1;
    // Full screen on request where the page can have it: a phone's browser (the page takes the
    // game there at the player's touch).
    if (EM_ASM_INT({ return Module.zimbalCanFullScreen() ? 1 : 0; })) {
        GameSystemMenu::fullScreen = [](bool on) {
            if (on)
                EM_ASM({ Module.zimbalFullScreen(true); });
            else
                EM_ASM({ Module.zimbalFullScreen(false); });
        };
    }
    // No advert network on the page: the banner place shows a card of the game's own.
    zb::ServiceOverlayLook& look = zb::ServiceOverlayLook::Current();
    look.bannerPicture = "title_logo";
    look.bannerLine = "Aim. Bounce. Break them all!";
    EM_ASM({
        if (Module.zimbalStarted) Module.zimbalStarted();
    });
    // main returns at once; the engine lives on the heap and the browser calls Frame.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
