// The cost of one frame of the real game with a volley in flight over a full field.
//
// Each case starts the Zimbal scene headless with a fixed seed and its own temporary data folder
// and resumes a game kept in the save: seven rows of blocks (one more and the oldest would reach
// the bottom line), each the fullest row of the game's row table (six of the seven cells), every
// block with a count no volley can wear down, and N balls per volley. The kept game resumes by
// itself as the app starts; the speed button is pressed twice (x3), and the volley is fired by a
// finger dragged from just above the arrow through the engine's input queue. The floor's stop is
// switched off for the run: a ball that comes down bounces off the floor like a wall instead of
// coming home, so the volley keeps all N balls in flight for as long as the bench needs. (In a
// real turn balls come home within seconds, long before the last of 1,000 is launched 100 s of
// game time after the first.) Once all N fly, the speed button picks the case's time scale and
// 1/60 s frames run through the engine loop.
//
// game_bench [--renderer software|hardware] [BALLS [SCALE]]
// Prints one line per case and picture size:
//   balls=1000 scale=3 frame_us=2:149.9,3:226.3 physics_us=2:136.9,3:207.8 step_us=68.9 world_us=53.1 glue=1.30 world_warm_us=48.4 glue_warm=1.42 sync_us=2.2 write_back_us=4.1 deliver_us=9.5 draw_us=978.7 peak_mb=59.1 allocs_per_frame=0.0 size=720x1280 renderer=software device=software
// At x2 and x3 a 1/60 s frame runs two or three fixed steps (x3: two and three in turn), so the
// frame figures are given per cluster, as STEPS:MEDIAN for each number of fixed steps seen.
// frame_us:   median of whole frames without drawing (input, fixed steps with physics and contacts,
//             every-frame work, coroutines, tweens, the immediate GUI pass).
// physics_us: median, over the same frames, of the time in the physics system's fixed steps
//             (transforms into the world, the world's step, positions back, contacts handed to
//             the game's handlers).
// step_us:    median of the physics system's single fixed steps over the timed frames.
// world_us:   median of the world's own step inside those same fixed steps (the world alone: no
//             transforms in, no positions back, no contacts handed on), as the physics system
//             times its parts.
// glue:       step_us / world_us, what the game's side of a fixed step adds to the world's.
// world_warm_us: median of the bare world stepped back to back on the same volley, right after
//             the timed frames, and glue_warm = step_us / world_warm_us. In some builds (the
//             same source built in another folder can differ) the world's step runs up to a
//             tenth slower inside the frames than back to back, most in the frames right after
//             a draw; that is no part of the game's side of a step, so glue takes the world's
//             step from the same fixed steps.
// sync_us, write_back_us, deliver_us: medians of the other parts of the same fixed steps (the
//             transforms into the world, the positions back, the contacts to the handlers).
// draw_us:    median of drawing the frame at the line's size, the widgets and the GUI pass,
//             until the renderer has finished them (no copy of the picture out of it).
// peak_mb:    the peak resident memory (VmHWM) of the line's process, drawing at its size
//             included; each case and size runs in a process of its own, forked before anything
//             of the game is loaded, that makes only the renderer of its size.
// allocs_per_frame: global operator new calls per timed frame (drawing not included).
// size:       the picture drawn, in pixels: a 720 x 1280 phone and a 1080 x 1920 one.
// renderer:   software (SDL's software renderer on a surface, the headless pictures' way: the
//             renderer is given the surface and blends small pictures straight into it) or
//             hardware (an accelerated renderer on a hidden window of the picture's size: needs
//             a display); device: the renderer SDL gave.
// A case fails (exit code 1) when the game leaves play or fewer than N balls fly at the end (a
// ball that left the field is taken back by the game, so it counts as missing). The game's own
// log lines are kept out of the output.

#include "engine/core/Engine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics2d/PhysicsSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/services/DesktopServices.hpp"
#include "bench/FullVolley.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/game/InGame.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// ---- counting every allocation ----------------------------------------------------------------

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* Allocate(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

// Out of line: g++ takes a free() inlined into a delete of memory from new for a mismatch.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    return ::posix_memalign(&p, a, size ? size : 1) == 0 ? p : nullptr;
}
}  // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align)
{
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t SEED = 20261223u;
constexpr int WARM_FRAMES = 60;
constexpr int TIMED_FRAMES = 600;
constexpr int DRAW_EVERY = 10;  // one timed draw after every tenth timed frame
constexpr int WORLD_STEPS = 200;

struct PictureSize {
    int width;
    int height;
};
constexpr PictureSize SIZES[] = {{720, 1280}, {1080, 1920}};

// Where the case's own messages go: the game's log lines on stderr are sent to /dev/null.
FILE* g_report = stderr;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// The physics system run through a stopwatch: it takes the physics system's place in the
// engine's list, so the fixed steps run exactly as before.
class TimedPhysics final : public zb::EngineSystem {
public:
    explicit TimedPhysics(zb::PhysicsSystem& physics) : m_physics(physics)
    {
        m_steps.reserve(4 * 1024);
        for (auto& part : m_parts) part.reserve(4 * 1024);
        m_physics.SetTiming(true);
    }
    ~TimedPhysics() override { m_physics.SetTiming(false); }
    void FixedStep(float dt) override
    {
        const auto start = Clock::now();
        m_physics.FixedStep(dt);
        const auto spent = Clock::now() - start;
        m_spent += spent;
        ++m_count;
        if (m_keep && m_steps.size() < m_steps.capacity()) {
            m_steps.push_back(Micros(spent));
            const zb::PhysicsSystem::StepTimes& t = m_physics.lastStepTimes();
            const double parts[PARTS] = {t.sync, t.world, t.writeBack, t.deliver};
            for (int i = 0; i < PARTS; ++i) m_parts[i].push_back(parts[i]);
        }
    }
    // The time spent and the fixed steps run since the last call.
    double TakeMicros(int& steps)
    {
        const double us = Micros(m_spent);
        m_spent = {};
        steps = m_count;
        m_count = 0;
        return us;
    }
    void KeepSteps(bool keep) { m_keep = keep; }
    const std::vector<double>& steps() const { return m_steps; }
    // The parts of the same steps, as the physics system timed them.
    static constexpr int PARTS = 4;
    enum Part { SYNC, WORLD, WRITE_BACK, DELIVER };
    const std::vector<double>& part(Part p) const { return m_parts[p]; }

private:
    zb::PhysicsSystem& m_physics;
    Clock::duration m_spent{};
    int m_count = 0;
    bool m_keep = false;
    std::vector<double> m_steps;
    std::vector<double> m_parts[PARTS];
};

// Medians of the frames by the number of fixed steps each ran, as STEPS:MEDIAN,...
std::string ByCluster(const std::vector<double>& values, const std::vector<int>& steps)
{
    std::string out;
    for (int n = 0; n <= 8; ++n) {
        std::vector<double> cluster;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (steps[i] == n) cluster.push_back(values[i]);
        if (cluster.empty()) continue;
        char part[48];
        std::snprintf(part, sizeof part, "%s%d:%.1f", out.empty() ? "" : ",", n, Median(cluster));
        out += part;
    }
    return out;
}

// A renderer of one picture size: SDL's software renderer on a surface, or an accelerated one on
// a hidden window. Each keeps its own uploaded textures and prepared copies, as a window would.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas()
    {
        m_renderer.reset();
        if (m_sdl) SDL_DestroyRenderer(m_sdl);
        if (m_surface) SDL_FreeSurface(m_surface);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    // Empty, with the reason in error, when SDL cannot make one.
    static std::unique_ptr<Canvas> Make(bool hardware, PictureSize size, std::string& error)
    {
        auto canvas = std::make_unique<Canvas>();
        if (hardware) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                error = std::string("no video (") + SDL_GetError() + ")";
                return nullptr;
            }
            canvas->m_window = SDL_CreateWindow("game_bench", 0, 0, size.width, size.height, SDL_WINDOW_HIDDEN);
            if (canvas->m_window) canvas->m_sdl = SDL_CreateRenderer(canvas->m_window, -1, SDL_RENDERER_ACCELERATED);
        } else {
            canvas->m_surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
            if (canvas->m_surface) canvas->m_sdl = SDL_CreateSoftwareRenderer(canvas->m_surface);
        }
        if (!canvas->m_sdl) {
            error = std::string(hardware ? "no hardware renderer (" : "no software renderer (") + SDL_GetError() + ")";
            return nullptr;
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(canvas->m_sdl, &w, &h);
        if (w != size.width || h != size.height) {
            error = "the renderer draws " + std::to_string(w) + "x" + std::to_string(h) + ", not " +
                    std::to_string(size.width) + "x" + std::to_string(size.height);
            return nullptr;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(canvas->m_sdl, &info);
        canvas->m_device = info.name ? info.name : "unknown";
        canvas->m_renderer = std::make_unique<zb::Renderer>(canvas->m_sdl, canvas->m_surface);
        return canvas;
    }

    // The frame's widgets and GUI pass, drawn and finished: a hardware renderer is waited for
    // by reading one pixel back.
    void Draw(zb::Engine& engine)
    {
        m_renderer->DrawUI(engine);
        m_renderer->DrawGui(zb::GUI::Commands());
        SDL_RenderFlush(m_sdl);
        if (m_window) {
            std::uint32_t pixel = 0;
            const SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(m_sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        }
    }
    const std::string& device() const { return m_device; }

private:
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<zb::Renderer> m_renderer;
    std::string m_device;
};

// Peak resident memory: VmHWM, counted from the start of the case (the little the forking
// process holds is the floor).
void ResetPeakMemory()
{
    ::malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

struct CaseResult {
    bool ok = false;
    std::string frameUs, physicsUs;
    double stepUs = 0, worldUs = 0, worldWarmUs = 0, syncUs = 0, writeBackUs = 0, deliverUs = 0, peakMb = 0,
           allocsPerFrame = 0, drawUs = 0;
    std::string device;
};

bool Fail(std::string_view what, int balls, float scale)
{
    std::fprintf(g_report, "game_bench: balls=%d scale=%g: %.*s\n", balls, static_cast<double>(scale),
                 static_cast<int>(what.size()), what.data());
    return false;
}

CaseResult RunCase(int balls, float scale, bool hardware, PictureSize size, int serial)
{
    CaseResult result;
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() /
        ("zimbal_game_bench_" + std::to_string(::getpid()) + "_" + std::to_string(serial));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    ResetPeakMemory();

    zb::EngineConfig config;
    config.headless = true;
    config.dataDir = dataDir.string();
    config.assetsDir = ZIMBAL_ASSETS_DIR;
    config.seed = SEED;
    auto engine = std::make_unique<zb::Engine>(config);
    // The desktop services the game runs with (the banner advert is drawn as in play).
    zb::InstallDesktopServices(*engine, zb::ServiceSettings::Defaults());
    // The boot scene's application root, then the game's scene at once (not through the loading
    // screen): the bench writes a kept game into it before its first frame, and measures play,
    // not the way in.
    RegisterZimbalScenes(*engine);
    TimedPhysics timer(zb::PhysicsSystem::Get());

    [&] {
        if (!engine->LoadScene(BOOT_SCENE_NAME) || !engine->LoadScene(ZIMBAL_SCENE_NAME))
            return (void)Fail("the scene could not be loaded", balls, scale);
        zb::PhysicsSystem& physics = zb::PhysicsSystem::Get();
        engine->RemoveSystem(&physics);
        engine->AddSystem(&timer);

        if (const std::string why = fullvolley::Start(*engine, balls, scale, WARM_FRAMES); !why.empty())
            return (void)Fail(why, balls, scale);

        std::string error;
        const std::unique_ptr<Canvas> canvas = Canvas::Make(hardware, size, error);
        if (!canvas) return (void)Fail(error, balls, scale);
        canvas->Draw(*engine);  // untimed: uploads the atlas and the texts once
        result.device = canvas->device();

        std::vector<double> frames, physicsTimes, draws;
        std::vector<int> stepCounts;
        frames.reserve(TIMED_FRAMES);
        physicsTimes.reserve(TIMED_FRAMES);
        stepCounts.reserve(TIMED_FRAMES);
        draws.reserve(TIMED_FRAMES / DRAW_EVERY);
        std::uint64_t allocations = 0;
        int steps = 0;
        timer.TakeMicros(steps);
        timer.KeepSteps(true);
        for (int i = 1; i <= TIMED_FRAMES; ++i) {
            const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
            const auto start = Clock::now();
            engine->StepFrame(fullvolley::FRAME_SECONDS);
            const auto stop = Clock::now();
            allocations += g_allocations.load(std::memory_order_relaxed) - before;
            frames.push_back(Micros(stop - start));
            physicsTimes.push_back(timer.TakeMicros(steps));
            stepCounts.push_back(steps);
            if (i % DRAW_EVERY == 0) {
                const auto drawStart = Clock::now();
                canvas->Draw(*engine);
                draws.push_back(Micros(Clock::now() - drawStart));
            }
        }
        timer.KeepSteps(false);

        if (InGame::Instance()->m_mode != InGame::PLAY) return (void)Fail("the game left play", balls, scale);
        if (const int flying = fullvolley::FlyingBalls(*engine); flying != balls) {
            return (void)Fail(std::to_string(flying) + " balls in flight at the end", balls, scale);
        }
        result.frameUs = ByCluster(frames, stepCounts);
        result.physicsUs = ByCluster(physicsTimes, stepCounts);
        result.stepUs = Median(timer.steps());
        result.worldUs = Median(timer.part(TimedPhysics::WORLD));
        result.syncUs = Median(timer.part(TimedPhysics::SYNC));
        result.writeBackUs = Median(timer.part(TimedPhysics::WRITE_BACK));
        result.deliverUs = Median(timer.part(TimedPhysics::DELIVER));
        result.drawUs = Median(draws);
        result.peakMb = PeakMegabytes();
        result.allocsPerFrame = static_cast<double>(allocations) / TIMED_FRAMES;

        // The bare world on the same volley again, last and back to back: its steps leave the
        // game's transforms behind.
        zb::physics::World& world = physics.world();
        std::vector<double> worldSteps;
        worldSteps.reserve(WORLD_STEPS);
        const float fixed = zb::Time::fixedDeltaTime();
        for (int i = 0; i < WORLD_STEPS; ++i) {
            const auto start = Clock::now();
            world.Step(fixed);
            worldSteps.push_back(Micros(Clock::now() - start));
        }
        result.worldWarmUs = Median(worldSteps);
        result.ok = true;
    }();

    engine->RemoveSystem(&timer);
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // game_bench [--renderer software|hardware] [BALLS [SCALE]]: only the cases with that volley
    // size (and time scale).
    std::vector<int> ballCounts = {1, 100, 500, 1000};
    std::vector<float> scales = {1.0f, 3.0f};
    bool hardware = false;
    bool usage = false;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--renderer") {
        usage = args.size() < 2 || (args[1] != "software" && args[1] != "hardware");
        hardware = !usage && args[1] == "hardware";
        args.erase(args.begin(), args.begin() + std::min<std::size_t>(2, args.size()));
    }
    usage = usage || args.size() > 2;
    if (!usage && !args.empty()) ballCounts = {std::atoi(std::string(args[0]).c_str())};
    if (!usage && args.size() > 1) scales = {static_cast<float>(std::atof(std::string(args[1]).c_str()))};
    usage = usage || ballCounts[0] <= 0 || (scales[0] != 1.0f && scales[0] != 2.0f && scales[0] != 3.0f);
    if (usage) {
        std::fprintf(stderr, "usage: game_bench [--renderer software|hardware] [BALLS [1|2|3]]\n");
        return 2;
    }
    // Every case and size runs in a process of its own, so its peak memory and its allocations
    // are its own and no case inherits caches or pools from an earlier one.
    int failures = 0;
    int serial = 0;
    for (const int balls : ballCounts) {
        for (const float scale : scales) {
            for (const PictureSize& size : SIZES) {
                std::fflush(stdout);
                std::fflush(stderr);
                const pid_t child = ::fork();
                if (child < 0) {
                    std::perror("game_bench: fork");
                    return 1;
                }
                if (child == 0) {
                    // The game's log lines go nowhere; the case's own messages keep stderr.
                    g_report = ::fdopen(::dup(2), "w");
                    if (!g_report) g_report = stderr;
                    if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, 2);
                    const CaseResult r = RunCase(balls, scale, hardware, size, serial);
                    if (r.ok)
                        std::printf(
                            "balls=%d scale=%g frame_us=%s physics_us=%s step_us=%.1f world_us=%.1f glue=%.2f "
                            "world_warm_us=%.1f glue_warm=%.2f sync_us=%.1f write_back_us=%.1f deliver_us=%.1f "
                            "draw_us=%.1f peak_mb=%.1f allocs_per_frame=%.1f size=%dx%d renderer=%s device=%s\n",
                            balls, static_cast<double>(scale), r.frameUs.c_str(), r.physicsUs.c_str(), r.stepUs,
                            r.worldUs, r.worldUs > 0 ? r.stepUs / r.worldUs : 0.0, r.worldWarmUs,
                            r.worldWarmUs > 0 ? r.stepUs / r.worldWarmUs : 0.0, r.syncUs, r.writeBackUs, r.deliverUs,
                            r.drawUs, r.peakMb, r.allocsPerFrame, size.width, size.height,
                            hardware ? "hardware" : "software", r.device.c_str());
                    std::fflush(stdout);
                    std::fflush(g_report);
                    ::_exit(r.ok ? 0 : 1);
                }
                int status = 0;
                if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    if (WIFSIGNALED(status))
                        std::fprintf(stderr, "game_bench: balls=%d scale=%g: the case died of signal %d\n", balls,
                                     static_cast<double>(scale), WTERMSIG(status));
                    ++failures;
                }
                ++serial;
            }
        }
    }
    return failures > 0 ? 1 : 0;
}
