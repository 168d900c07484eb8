// The game in a real window under an X server (Xvfb on a machine without a screen): the
// executable's run played by the player program with a screenshot mid-game, and a person's path
// through all six screens with the mouse, clicks and drags delivered as the window's own mouse
// events at the buttons' places in the window, and a window run with no display at all. Skipped
// where there is no display (failed instead when ZIMBAL_REQUIRE_DISPLAY is set).
//
// The pictures of the person's path go to $ZIMBAL_TOUR_DIR when it is set (scripts/screens-tour.sh),
// else to a temporary folder removed afterwards.
#include <cmath>
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/LaunchOptions.hpp"
#include "app/ZimbalApp.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Texture.hpp"
#include "scene/ZimbalScene.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/InGame.hpp"
#include "play/ScreenPaths.hpp"
#include "ProcessTag.hpp"

namespace fs = std::filesystem;

namespace {

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Without a display these tests are skipped, unless the run must have one (CI sets
// ZIMBAL_REQUIRE_DISPLAY=1): then a missing display fails them instead of passing them unseen.
#define SKIP_WITHOUT_DISPLAY()                                                                                         \
    do {                                                                                                               \
        if (HasDisplay()) break;                                                                                       \
        if (std::getenv("ZIMBAL_REQUIRE_DISPLAY")) GTEST_FAIL() << "no display to run on";                             \
        GTEST_SKIP() << "no display";                                                                                  \
    } while (false)

fs::path FreshDir(const std::string& name)
{
    static int serial = 0;
    fs::path dir = fs::temp_directory_path() / (name + "_" + ProcessTag() + "_" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// What a screenshot shows, in numbers a test can hold it to.
struct PictureStats {
    int width = 0, height = 0;
    size_t colours = 0;       // distinct RGB values
    double commonest = 0;     // share of the picture in its most frequent colour
    double vividInField = 0;  // share of the middle band (the field) in bright, strongly coloured pixels
};

PictureStats Measure(const zb::Texture2D& picture)
{
    PictureStats s;
    s.width = picture.width();
    s.height = picture.height();
    const auto& px = picture.pixels();
    std::map<uint32_t, size_t> counts;
    size_t vivid = 0, field = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const size_t i = (size_t(y) * size_t(s.width) + size_t(x)) * 4;
            const int r = px[i], g = px[i + 1], b = px[i + 2];
            ++counts[uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)];
            if (y < s.height * 2 / 10 || y > s.height * 8 / 10) continue;
            ++field;
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (hi > 150 && hi - lo > 90) ++vivid;
        }
    s.colours = counts.size();
    size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    const double all = double(s.width) * double(s.height);
    s.commonest = all > 0 ? double(most) / all : 1.0;
    s.vividInField = field ? double(vivid) / double(field) : 0.0;
    return s;
}

// A drawn screen, not a cleared window: many colours and no single colour over most of it.
void ExpectDrawn(const PictureStats& s, const std::string& what)
{
    EXPECT_GT(s.colours, 200u) << what << ": " << s.colours << " colours";
    EXPECT_LT(s.commonest, 0.85) << what << ": one colour covers " << s.commonest * 100 << "% of it";
}

// The share of pixels that differ clearly between two pictures of the same size.
double Difference(const zb::Texture2D& a, const zb::Texture2D& b)
{
    if (a.width() != b.width() || a.height() != b.height()) return 1.0;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    size_t differ = 0;
    for (size_t i = 0; i + 3 < pa.size(); i += 4) {
        const int d = std::abs(pa[i] - pb[i]) + std::abs(pa[i + 1] - pb[i + 1]) + std::abs(pa[i + 2] - pb[i + 2]);
        if (d > 48) ++differ;
    }
    return double(differ) / (double(pa.size()) / 4.0);
}

// The test runner asks for SDL's dummy video driver; these tests are about the real one.
class RealVideoDriver {
public:
    RealVideoDriver() { setenv("SDL_VIDEODRIVER", "x11", 1); }
    ~RealVideoDriver() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

// ---- the executable's run ---------------------------------------------------------------------

// ---- no display ------------------------------------------------------------------------------

struct Exit {
    int code = -1;  // -1: still running after the time allowed (then killed)
    std::string err;
};
// The game's executable in an environment of the test's own, killed when it outlives `seconds`.
Exit RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env, double seconds)
{
    const std::string errFile = ::testing::TempDir() + "no_display_" + ProcessTag() + ".txt";
    std::vector<std::string> argStore{ZIMBAL_GAME_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = env;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    Exit result;
    if (failed) return result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (status != -1 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    ::unlink(errFile.c_str());
    return result;
}

// A window run with no display to show it on stops at once, says so in one line and leaves the
// data folder free: it never plays on unseen in a window nobody has.
TEST(WindowStart, WithNoDisplayTheGameStopsAtOnceWithOneLine)
{
    const fs::path data = FreshDir("no_display");
    const std::string home = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/tmp");
    const std::string assets = std::string("ZIMBAL_ASSETS_DIR=") + ZIMBAL_ASSETS_DIR;
    const Exit run = RunGame({"--data-dir", data.string()}, {home, assets}, 20);  // killed if it plays on
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_EQ(run.err, "zimbal: no display to open the game window on; run with --headless to play without one\n");
    // The folder is free again: a headless game on it starts and ends as usual.
    const Exit after = RunGame({"--headless", "--frames", "5", "--data-dir", data.string()}, {home, assets}, 20);
    EXPECT_EQ(after.code, 0) << after.err;
    fs::remove_all(data);
}

TEST(WindowRun, PlayerProgramInAWindowWithAScreenshotMidGame)
{
    SKIP_WITHOUT_DISPLAY();
    RealVideoDriver driver;
    struct Quiet {
        Quiet() { zb::Log::SetEnabled(false); }
        ~Quiet() { zb::Log::SetEnabled(true); }
    } quiet;  // the run's own log lines; its result line and problems come back in out and err
    const fs::path dir = FreshDir("zimbal_window_run");
    const fs::path shot = dir / "mid-game.png";
    // The window presents at the display's rate (60 Hz under Xvfb): frame 400 is some six seconds
    // in, a few turns into the game, well before six turns are over.
    const ParseResult parsed =
        ParseLaunchOptions({"--autoplay", "--turns", "6", "--seed", "3", "--data-dir", (dir / "data").string(),
                            "--screenshot", shot.string(), "--screenshot-frame", "400"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    ASSERT_FALSE(parsed.options->headless);
    std::ostringstream out, err;
    ASSERT_EQ(RunZimbal(*parsed.options, out, err), 0) << err.str();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "a real window, not SDL's dummy";
    EXPECT_EQ(out.str().rfind("turns=6 score=6 ", 0), 0u) << out.str();

    auto picture = zb::Texture2D::LoadFile(shot.string());
    ASSERT_TRUE(picture) << "no readable PNG at " << shot;
    const PictureStats s = Measure(*picture);
    // The window's portrait 9:16 shape, at least the 405 x 720 points it opens with.
    EXPECT_GE(s.height, 720);
    EXPECT_NEAR(double(s.width) / double(s.height), 9.0 / 16.0, 0.01) << s.width << " x " << s.height;
    ExpectDrawn(s, "mid-game");
    // Blocks or items: bright coloured shapes on the dark field (an empty field has none). How
    // many depends on the turn the picture catches, which real frame times decide.
    EXPECT_GT(s.vividInField, 0.002) << "the field looks empty: " << s.vividInField * 100 << "% block colour";
    fs::remove_all(dir);
}

// ---- the start ---------------------------------------------------------------------------------

// The loading screen in a window: drawn from the first frame, its bar seen part-filled while the
// game loads, then the title. Its pictures go to $ZIMBAL_TOUR_DIR when that is set.
TEST(WindowStart, TheLoadingBarFillsThenTheTitleShows)
{
    SKIP_WITHOUT_DISPLAY();
    RealVideoDriver driver;
    const fs::path dir = FreshDir("zimbal_window_start");
    zb::EngineConfig config;
    config.headless = false;
    config.dataDir = dir.string();
    zb::Engine engine(config);
    zb::SdlBackendOptions window;
    window.width = 720;  // one window point per UI unit: the bar lies at rows 956..984
    window.height = 1280;
    auto backend = zb::SdlBackend::Create(engine, window);
    ASSERT_TRUE(backend);
    engine.SetBackend(std::move(backend));
    zb::InstallDesktopServices(engine, zb::ServiceSettings::Defaults());
    RegisterZimbalScenes(engine);
    ASSERT_TRUE(StartZimbal(engine));

    auto fill = [] {
        zb::GameObject* bar = zb::GameObject::Find("UI Root/bar_fill");
        zb::Texture* t = bar ? bar->GetComponent<zb::Texture>() : nullptr;
        return t ? t->fillAmount() : -1.0f;
    };
    // Orange where the bar has filled (the fill's colour), not where it has not.
    auto barOrange = [](const zb::Texture2D& shot, int percent) {
        const int x = 120 + 480 * percent / 100, y = 970;
        const uint8_t* p = shot.pixels().data() + (size_t(y) * size_t(shot.width()) + size_t(x)) * 4;
        return p[0] > 200 && p[1] > 130 && p[1] < 210 && p[2] < 90;
    };
    std::shared_ptr<zb::Texture2D> loading;
    float shownFill = 0;
    ASSERT_TRUE(engine.Step());
    EXPECT_EQ(engine.activeScene().name(), "LoadingScene") << "the first frame drawn is the loading screen";
    for (int i = 0; i < 600 && engine.activeScene().name() != ZIMBAL_SCENE_NAME; ++i) {
        ASSERT_TRUE(engine.Step());
        if (!loading && fill() > 0.3f && fill() < 0.8f) {
            shownFill = fill();
            loading = zb::ScreenCapture::CaptureTexture();
        }
    }
    ASSERT_EQ(engine.activeScene().name(), ZIMBAL_SCENE_NAME);
    ASSERT_TRUE(loading) << "the bar was never seen part-filled";
    ExpectDrawn(Measure(*loading), "loading screen");
    EXPECT_TRUE(barOrange(*loading, 5)) << "filled at " << shownFill;
    EXPECT_FALSE(barOrange(*loading, 97)) << "not yet full at " << shownFill;

    for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine.Step());
    auto title = zb::ScreenCapture::CaptureTexture();
    ASSERT_TRUE(title);
    ExpectDrawn(Measure(*title), "title");
    EXPECT_GT(Difference(*loading, *title), 0.05) << "the title is not the loading screen";
    if (const char* keep = std::getenv("ZIMBAL_TOUR_DIR"); keep && *keep) {
        loading->SavePng((fs::path(keep) / "loading-bar-part-filled.png").string());
        title->SavePng((fs::path(keep) / "title-after-loading.png").string());
    }
    fs::remove_all(dir);
}

// The executable's start in a window, by the moments it marks: the loading screen is on screen
// before anything it does not need begins (the sprite sheet's decode, the font and sound
// libraries), and all of them begin while it shows, before the title.
TEST(WindowStart, BackgroundLoadingWaitsForTheLoadingScreen)
{
    SKIP_WITHOUT_DISPLAY();
    const fs::path data = FreshDir("window_start_order");
    const std::string home = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/tmp");
    std::vector<std::string> env{home, std::string("DISPLAY=") + std::getenv("DISPLAY"),
                                 std::string("ZIMBAL_ASSETS_DIR=") + ZIMBAL_ASSETS_DIR, "SDL_AUDIODRIVER=dummy",
                                 "ZIMBAL_STARTUP_MARKS=1"};
    // The game is let onto the display as the suite is (a private X server asks for its key), and a
    // sanitizer build's game is told what the suite's own run is told (the system libraries'
    // lasting allocations are not its leaks).
    for (const char* name : {"XAUTHORITY", "XDG_RUNTIME_DIR", "LSAN_OPTIONS", "ASAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    const Exit run = RunGame({"--data-dir", data.string(), "--frames", "300"}, env, 60);
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> marks;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("zimbal-mark ", 0) == 0) marks.push_back(line.substr(12, line.rfind(" monotonic_ns=") - 12));
    const auto at = [&marks](const std::string& what) {
        return std::find(marks.begin(), marks.end(), what) - marks.begin();
    };
    const std::string all = ::testing::PrintToString(marks);
    const auto shown = at("present scene=LoadingScene"), title = at("present scene=Zimbal");
    ASSERT_LT(shown, title) << all;
    ASSERT_LT(title, std::ssize(marks)) << all;
    for (const char* later :
         {"decode sprite sheet", "open libpng16.so.16", "open libSDL2_ttf-2.0.so.0", "open libSDL2_mixer-2.0.so.0"}) {
        EXPECT_GT(at(later), shown) << later << ": " << all;
        EXPECT_LT(at(later), title) << later << ": " << all;
    }
    fs::remove_all(data);
}

// ---- a person's path ---------------------------------------------------------------------------

using namespace screens;
const std::vector<std::string> PANELS{TITLE, GAME, GAME_END, BALL_SHOP, GACHA, BG_SHOP};

class WindowTour : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        m_driver = std::make_unique<RealVideoDriver>();
        m_dataDir = FreshDir("zimbal_tour_data");
        if (const char* tour = std::getenv("ZIMBAL_TOUR_DIR"); tour && *tour) {
            m_shotDir = tour;
            fs::create_directories(m_shotDir);
        } else {
            m_shotDir = FreshDir("zimbal_tour");
            m_removeShots = true;
        }

        zb::EngineConfig config;
        config.headless = false;
        config.dataDir = m_dataDir.string();
        config.seed = 3;
        m_engine = std::make_unique<zb::Engine>(config);
        zb::SdlBackendOptions window;
        window.width = 720;  // the game's own 720 x 1280, one window point per UI unit
        window.height = 1280;
        auto backend = zb::SdlBackend::Create(*m_engine, window);
        ASSERT_TRUE(backend) << "the window opens";
        m_backend = backend.get();
        m_engine->SetBackend(std::move(backend));
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        zb::InstallDesktopServices(*m_engine, zb::ServiceSettings::Defaults());
        RegisterZimbalScenes(*m_engine);
        ASSERT_TRUE(StartZimbal(*m_engine));
        ASSERT_TRUE(FramesUntil([&] { return m_engine->activeScene().name() == ZIMBAL_SCENE_NAME; }, 600))
            << "through the loading screen to the game";
    }
    void TearDown() override
    {
        m_engine.reset();
        m_driver.reset();
        std::error_code ignored;
        if (!m_dataDir.empty()) fs::remove_all(m_dataDir, ignored);
        if (m_removeShots) fs::remove_all(m_shotDir, ignored);
    }

    // Frames of the engine's own loop: the window's events, the frame, the picture presented.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(m_engine->Step()) << "the window closed";
    }
    template <class Condition>
    bool FramesUntil(Condition condition, int maxFrames)
    {
        for (int i = 0; i < maxFrames && !condition(); ++i)
            if (!m_engine->Step()) return false;
        return condition();
    }

    zb::GameObject* Object(const std::string& path)
    {
        zb::GameObject* found = zb::GameObject::Find(path);
        EXPECT_NE(found, nullptr) << "no object at " << path;
        return found;
    }
    bool Shown(const std::string& path)
    {
        zb::GameObject* o = zb::GameObject::Find(path);
        return o && o->activeInHierarchy();
    }
    std::string ShownPanels()
    {
        std::string shown;
        for (const std::string& p : PANELS)
            if (Shown(p)) shown += (shown.empty() ? "" : "+") + p.substr(p.rfind('/') + 1);
        return shown;
    }

    // Screen pixels (origin lower left, as touches use them) to window points (origin top left),
    // the coordinates of SDL's mouse events.
    SDL_Point WindowPoint(zb::Vector2 screen) const
    {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(m_backend->window(), &ww, &wh);
        SDL_GetRendererOutputSize(SDL_GetRenderer(m_backend->window()), &pw, &ph);
        return {int(std::lround(screen.x * float(ww) / float(pw))),
                int(std::lround((float(ph) - screen.y) * float(wh) / float(ph)))};
    }
    // Where the object is drawn, in window points.
    SDL_Point WindowPointOf(const std::string& path)
    {
        zb::GameObject* o = Object(path);
        const zb::Camera* camera = o ? zb::Camera::FindCameraForLayer(o->layer()) : nullptr;
        EXPECT_NE(camera, nullptr) << "no camera draws " << path;
        if (!camera) return {};
        const zb::Vector3 s = camera->WorldToScreenPoint(o->transform().position());
        return WindowPoint({s.x, s.y});
    }
    SDL_Point WindowPointOfUi(zb::Vector2 ui) const
    {
        const zb::Camera* camera = zb::Camera::FindCameraForLayer(UI_LAYER);
        const zb::Vector3 s = camera ? camera->WorldToScreenPoint({ui.x, ui.y, 0}) : zb::Vector3{ui.x, ui.y, 0};
        return WindowPoint({s.x, s.y});
    }

    // The mouse: the pointer moved there (as the X server sees it) and the button's event pushed
    // into SDL's queue, where the window's event handling reads it.
    void MouseButton(bool down, SDL_Point at)
    {
        SDL_WarpMouseInWindow(m_backend->window(), at.x, at.y);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(m_backend->window());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void MouseMove(SDL_Point from, SDL_Point to)
    {
        SDL_WarpMouseInWindow(m_backend->window(), to.x, to.y);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(m_backend->window());
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = to.x;
        e.motion.y = to.y;
        e.motion.xrel = to.x - from.x;
        e.motion.yrel = to.y - from.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A click on the object where it is drawn: press, a frame, release, a frame and one more for
    // the button's answer.
    void Click(const std::string& path)
    {
        SCOPED_TRACE("click on " + path);
        ASSERT_TRUE(Shown(path)) << path << " is not on the screen";
        const SDL_Point at = WindowPointOf(path);
        MouseButton(true, at);
        Frames(1);
        MouseButton(false, at);
        Frames(2);
    }
    // The button held down at `from`, moved to `to` over a few frames, let go there.
    void Drag(SDL_Point from, SDL_Point to, int moveFrames = 8)
    {
        MouseButton(true, from);
        Frames(1);
        SDL_Point last = from;
        for (int i = 1; i <= moveFrames; ++i) {
            const SDL_Point p{from.x + (to.x - from.x) * i / moveFrames, from.y + (to.y - from.y) * i / moveFrames};
            MouseMove(last, p);
            last = p;
            Frames(1);
        }
        MouseButton(false, to);
        Frames(1);
    }

    // Waits (a second at most) for the panel to be the only one on screen, lets its tweens end,
    // then writes the picture.
    void Screenshot(const std::string& panel, const std::string& file, int settleFrames = 40)
    {
        SCOPED_TRACE(file);
        const std::string name = panel.substr(panel.rfind('/') + 1);
        EXPECT_TRUE(FramesUntil([&] { return ShownPanels() == name; }, 60)) << "on screen: " << ShownPanels();
        Frames(settleFrames);
        const fs::path path = m_shotDir / file;
        ASSERT_TRUE(zb::ScreenCapture::CapturePng(path.string())) << path;
        m_shots.emplace_back(file, path);
    }

    // Plays turns until the game-over panel comes up: waits for the field to settle, then holds
    // the button low on the field and drags up and to one side, alternating sides.
    bool PlayUntilLost(int maxTurns)
    {
        InGame* controller = InGame::Instance();
        for (int turn = 0; turn < maxTurns; ++turn) {
            const bool ready = FramesUntil(
                [&] {
                    return Shown(GAME + "/GameOver") || (controller->m_mode == InGame::PLAY &&
                                                         !BallManager::Instance()->m_isStart && !controller->m_touch);
                },
                60 * 30);
            if (!ready) return false;
            if (Shown(GAME + "/GameOver")) return true;
            Frames(30);  // the row slide ends before the next aim is taken
            if (Shown(GAME + "/GameOver")) return true;
            const float side = turn % 2 == 0 ? 180.0f : -180.0f;
            Drag(WindowPointOfUi({0, -300}), WindowPointOfUi({side, 100}));
            if (turn == 1) {
                // Mid-volley on the second turn: the balls on their way through the blocks.
                Screenshot(GAME, "game.png", 4);
            }
        }
        return false;
    }

    std::unique_ptr<RealVideoDriver> m_driver;
    fs::path m_dataDir, m_shotDir;
    bool m_removeShots = false;
    std::unique_ptr<zb::Engine> m_engine;
    zb::SdlBackend* m_backend = nullptr;
    std::vector<std::pair<std::string, fs::path>> m_shots;
};

TEST_F(WindowTour, EverySixScreensReachedWithTheMouse)
{
    Screenshot(TITLE, "title.png");

    // The game, and its pause menu opened and closed again.
    Click(TITLE + "/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return ShownPanels() == "Game"; }, 60)) << ShownPanels();
    ASSERT_TRUE(FramesUntil([&] { return InGame::Instance()->m_mode == InGame::PLAY; }, 120));
    Frames(90);  // the first row comes in
    Click(GAME + "/SystemMenu/PauseButton");
    EXPECT_TRUE(Shown(GAME + "/SystemMenu/Menu")) << "the pause menu did not open";
    Frames(30);
    ASSERT_TRUE(zb::ScreenCapture::CapturePng((m_shotDir / "pause-menu.png").string()));
    Click(GAME + "/SystemMenu/Menu/Card/ResumeButton");
    EXPECT_FALSE(Shown(GAME + "/SystemMenu/Menu")) << "the pause menu did not close";
    Frames(10);

    Click(GAME + "/Hud/FastButton");  // 2x
    Click(GAME + "/Hud/FastButton");  // 3x: the turns go by faster
    ASSERT_TRUE(PlayUntilLost(80)) << "the game was not lost";
    Frames(60);
    ASSERT_TRUE(zb::ScreenCapture::CapturePng((m_shotDir / "game-over.png").string()));

    Click(GAME + "/GameOver/EndButton");
    Screenshot(GAME_END, "game-end.png");

    // The draw, with the coins a player would have saved up by now.
    SaveData::Instance()->save.user.coin = 150;
    Click(GAME_END + "/GachaButton");
    Screenshot(GACHA, "gacha.png");
    Click(GACHA + "/DrawButton");
    EXPECT_EQ(SaveData::Instance()->save.user.coin, 50) << "the draw costs 100";
    ASSERT_TRUE(FramesUntil([&] { return Shown(GACHA + "/DoneButton"); }, 60 * 6)) << "the draw never ended";
    Frames(30);
    ASSERT_TRUE(zb::ScreenCapture::CapturePng((m_shotDir / "gacha-prize.png").string()));
    Click(GACHA + "/DoneButton");
    Click(GACHA + "/BackButton");
    ASSERT_TRUE(FramesUntil([&] { return ShownPanels() == "GameEnd"; }, 60)) << ShownPanels();
    Frames(45);  // the screen's buttons rise into place before the next click

    Click(GAME_END + "/BgShopButton");
    Screenshot(BG_SHOP, "bg-shop.png");
    Click(BG_SHOP + "/BackButton");
    ASSERT_TRUE(FramesUntil([&] { return ShownPanels() == "GameEnd"; }, 60)) << ShownPanels();
    Frames(45);  // the screen's buttons rise into place before the next click

    Click(GAME_END + "/TitleButton");
    ASSERT_TRUE(FramesUntil([&] { return ShownPanels() == "Title"; }, 60)) << ShownPanels();
    Frames(45);  // the title's entrance ends
    Click(TITLE + "/BallShopButton");
    Screenshot(BALL_SHOP, "ball-shop.png");
    Click(BALL_SHOP + "/BackButton");
    ASSERT_TRUE(FramesUntil([&] { return ShownPanels() == "Title"; }, 60)) << ShownPanels();

    // Six drawn pictures, each its own screen.
    ASSERT_EQ(m_shots.size(), 6u);
    std::vector<std::shared_ptr<zb::Texture2D>> pictures;
    for (const auto& [file, path] : m_shots) {
        auto picture = zb::Texture2D::LoadFile(path.string());
        ASSERT_TRUE(picture) << path;
        EXPECT_EQ(picture->width(), m_engine->screenWidth()) << file;
        EXPECT_EQ(picture->height(), m_engine->screenHeight()) << file;
        ExpectDrawn(Measure(*picture), file);
        pictures.push_back(std::move(picture));
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(Difference(*pictures[a], *pictures[b]), 0.05)
                << m_shots[a].first << " and " << m_shots[b].first << " look the same";
}

}  // namespace
