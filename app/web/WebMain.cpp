// zimbal in the browser: the game set up as on the desktop (the window is the page's canvas),
// one engine frame per browser frame. The page's script (zimbal-pre.js) has loaded the data
// folder from IndexedDB before main runs and copies it back after every save.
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
#include "engine/core/Log.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"
#include "engine/services/LocalGameServicesClient.hpp"
#include "engine/ui/Camera.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/SceneSearch.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"

namespace {

constexpr const char* DATA_DIR = "/zimbal-data";  // mounted on IndexedDB by zimbal-pre.js
constexpr const char* ASSETS_DIR = "/assets";     // the packed resources, preloaded

std::unique_ptr<zb::Engine> g_engine;
long long g_frames = 0;
long long g_touchBegins = 0;
std::string g_state;

void Frame()
{
    if (!g_engine->Step()) {
        emscripten_cancel_main_loop();
        return;
    }
    ++g_frames;
    const auto& touch = g_engine->input().touch();
    if (touch && touch->phase == zb::TouchPhase::Began) ++g_touchBegins;
}

// Screen pixels (origin lower left) to the page's CSS pixels (origin upper left).
void AppendPagePoint(std::ostringstream& out, const char* name, zb::Vector2 screen)
{
    const double ratio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    out << ",\"" << name << "\":[" << screen.x / ratio << "," << (g_engine->screenHeight() - screen.y) / ratio << "]";
}

// The manager of the scene as it stands, or none. Never T::Instance(): asked while the loading
// screen shows, it would make a bare manager of its own that the game scene then plays beside.
template <class T>
T* Existing()
{
    return SceneSearch::FindFirst<T>();
}

}  // namespace

// What the page's tests look at: frames run, touches begun, the game's mode and numbers, whether
// a change waits to be saved, whether the leaderboard view is open, and where the title's play,
// share and ranking buttons, the game over's end button and the launcher are on the page.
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
                  std::pair{"end", "UI Root/Game/GameOver/EndButton"}}) {
                const zb::GameObject* button = zb::GameObject::Find(path);
                if (!button || !button->activeInHierarchy() || !camera) continue;
                const zb::Vector3 s = camera->WorldToScreenPoint(button->transform().position());
                AppendPagePoint(out, name, {s.x, s.y});
            }
            if (game->m_mode == InGame::PLAY) AppendPagePoint(out, "launcher", game->ArrowScreenPosition());
        }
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
    if (!StartZimbalScene(*g_engine, options, std::cerr)) return 1;
    EM_ASM({
        if (Module.zimbalStarted) Module.zimbalStarted();
    });
    // main returns at once; the engine lives on the heap and the browser calls Frame.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
