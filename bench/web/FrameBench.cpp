// The browser's frame with a full volley in flight: the web game's page, with the volley of
// bench/FullVolley.hpp instead of the title. The page's address names the case:
//   frame_bench.html?balls=1000&scale=1
// The volley is made ready without drawing, then the browser runs the game a frame per animation
// frame as the web game does; after WARM_FRAMES, TIMED_FRAMES frames are timed. The page then
// logs, and keeps in window.zimbalFrameBench, one line:
//   browser balls=1000 scale=1 frame_us=8123.4 interval_us=16666.7 step_us=101.5 size=720x1280 flying=1000
// frame_us: median of the engine's whole frame (input, fixed steps, every-frame work, drawing
// the frame and handing it to the canvas), as the page's own work; interval_us: median time
// between two frames the browser ran (its pace, drawing and compositing included); step_us:
// median of the physics system's fixed steps in those frames (the world's step and the game's
// glue, game_bench's step_us); flying: the balls in flight at the end. A case that cannot be set
// up logs "browser error ...".
// bench/web/browser_frame.cjs runs the cases in headless Chromium.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ZimbalApp.hpp"
#include "bench/FullVolley.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics2d/PhysicsSystem.hpp"
#include "scene/ZimbalScene.hpp"

namespace {

constexpr int WARM_FRAMES = 60;
constexpr int TIMED_FRAMES = 300;
const char* const RESUME_BUTTON = "UI Root/Game/SystemMenu/Menu/Card/ResumeButton";

std::unique_ptr<zb::Engine> g_engine;
int g_balls = 0;
float g_scale = 1.0f;
int g_frame = 0;
double g_last = 0.0;
std::vector<double> g_costs;
std::vector<double> g_intervals;

// The physics system run through a stopwatch, in its place in the engine's list (as game_bench
// does), so the fixed steps run exactly as before.
class TimedPhysics final : public zb::EngineSystem {
public:
    explicit TimedPhysics(zb::PhysicsSystem& physics) : m_physics(physics) {}
    void FixedStep(float dt) override
    {
        const double start = emscripten_get_now();
        m_physics.FixedStep(dt);
        if (g_frame >= WARM_FRAMES) m_steps.push_back((emscripten_get_now() - start) * 1000.0);
    }
    const std::vector<double>& steps() const { return m_steps; }

private:
    zb::PhysicsSystem& m_physics;
    std::vector<double> m_steps;
};

std::unique_ptr<TimedPhysics> g_physics;

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

void Report(const std::string& line)
{
    std::cout << line << std::endl;
    EM_ASM({ window.zimbalFrameBench = UTF8ToString($0); }, line.c_str());
}

void Frame()
{
    const double start = emscripten_get_now();
    if (!g_engine->Step()) {
        emscripten_cancel_main_loop();
        return Report("browser error the engine stopped");
    }
    const double stop = emscripten_get_now();
    // The page's first frames bring the window's "hidden" and "shown" of its start, and hidden the
    // game pauses, as it does for a player who leaves the page: the bench taps RESUME as that
    // player would, during the warm frames. Paused in a timed frame, it would time no play.
    const bool paused = zb::Time::timeScale() == 0.0f;
    if (paused && g_frame < WARM_FRAMES && !fullvolley::Press(*g_engine, RESUME_BUTTON)) {
        emscripten_cancel_main_loop();
        return Report("browser error the game paused and has no resume button");
    }
    if (paused && g_frame >= WARM_FRAMES) {
        emscripten_cancel_main_loop();
        return Report("browser error the game paused while timed");
    }
    if (++g_frame > WARM_FRAMES) {
        g_costs.push_back((stop - start) * 1000.0);
        g_intervals.push_back((start - g_last) * 1000.0);
    }
    g_last = start;
    if (g_frame < WARM_FRAMES + TIMED_FRAMES) return;
    emscripten_cancel_main_loop();
    char line[256];
    std::snprintf(line, sizeof line,
                  "browser balls=%d scale=%g frame_us=%.1f interval_us=%.1f step_us=%.1f size=%dx%d flying=%d", g_balls,
                  static_cast<double>(g_scale), Median(g_costs), Median(g_intervals), Median(g_physics->steps()),
                  g_engine->screenWidth(), g_engine->screenHeight(), fullvolley::FlyingBalls(*g_engine));
    Report(line);
}

}  // namespace

int main()
{
    g_balls = EM_ASM_INT({ return Number(new URLSearchParams(location.search).get('balls') || 150); });
    g_scale =
        static_cast<float>(EM_ASM_INT({ return Number(new URLSearchParams(location.search).get('scale') || 1); }));
    if (g_balls <= 0 || (g_scale != 1.0f && g_scale != 2.0f && g_scale != 3.0f)) {
        Report("browser error balls must be above 0 and scale 1, 2 or 3");
        return 1;
    }
    LaunchOptions options;
    options.dataDir = "/tmp/frame-bench";  // the page's memory: nothing is kept
    options.assetsDir = "/assets";
    options.seed = 20261223u;  // game_bench's
    options.seedGiven = true;
    zb::SdlBackendOptions window;
    window.width = EM_ASM_INT({ return window.innerWidth; });
    window.height = EM_ASM_INT({ return window.innerHeight; });
    window.minWidth = 0;
    window.minHeight = 0;
    g_engine = std::make_unique<zb::Engine>(ZimbalEngineConfig(options, options.dataDir));
    if (!OpenZimbal(*g_engine, options, window, std::cerr)) {
        Report("browser error no window");
        return 1;
    }
    RegisterZimbalScenes(*g_engine);
    if (!g_engine->LoadScene(BOOT_SCENE_NAME) || !g_engine->LoadScene(ZIMBAL_SCENE_NAME)) {
        Report("browser error the scene could not be loaded");
        return 1;
    }
    zb::PhysicsSystem& physics = zb::PhysicsSystem::Get();
    g_physics = std::make_unique<TimedPhysics>(physics);
    g_engine->RemoveSystem(&physics);
    g_engine->AddSystem(g_physics.get());
    if (const std::string why = fullvolley::Start(*g_engine, g_balls, g_scale, 0); !why.empty()) {
        Report("browser error " + why);
        return 1;
    }
    g_last = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
