// The desktop window under a real X server (Xvfb in CI): a small scene drawn into the window,
// read back as a screenshot, and the window's mouse, background and close events reaching the
// engine. Skipped where there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UIRoot.hpp"
#include "tests/WindowExposures.hpp"

using namespace zb;

namespace {

class Overlay : public Component {
    ZB_COMPONENT(Overlay)
public:
    int pauses = 0, resumes = 0;
    std::string text = "overlay";
    void OnGUI() override { GUI::Box({20, 20, 300, 80}, text); }
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

// Notes each GUI pass, which runs in Present before the picture is drawn.
class GuiPassLog : public Component {
    ZB_COMPONENT(GuiPassLog)
public:
    std::vector<std::string>* log = nullptr;
    void OnGUI() override { log->push_back("gui"); }
};

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        // Skipped without a display, unless the run must have one (CI sets ZIMBAL_REQUIRE_DISPLAY=1).
        if ((!display || !*display) && std::getenv("ZIMBAL_REQUIRE_DISPLAY")) GTEST_FAIL() << "no display to run on";
        if (!display || !*display) GTEST_SKIP() << "no display";
        // The test runner asks for SDL's dummy driver; this test is about the real one.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        m_engine = std::make_unique<Engine>();
        auto backend = SdlBackend::Create(*m_engine);
        ASSERT_TRUE(backend) << "the window opens";
        m_backend = backend.get();
        m_engine->SetBackend(std::move(backend));
    }
    void TearDown() override
    {
        m_engine.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    std::unique_ptr<Engine> m_engine;
    SdlBackend* m_backend = nullptr;
};

// The window's start skips the compose table only where the player has not named one.
TEST(WindowStart, WithoutTypedTextKeepsAPlayersOwnComposeFile)
{
    const char* before = std::getenv("XCOMPOSEFILE");
    const std::string kept = before ? before : "";
    setenv("XCOMPOSEFILE", "/home/player/.XCompose", 1);
    SdlBackend::WithoutTypedText();
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/home/player/.XCompose");
    unsetenv("XCOMPOSEFILE");
    SdlBackend::WithoutTypedText();
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/dev/null");
    if (before) {
        setenv("XCOMPOSEFILE", kept.c_str(), 1);
    } else {
        unsetenv("XCOMPOSEFILE");
    }
}

TEST_F(Window, DrawsTheSceneAndCapturesIt)
{
    EXPECT_EQ(m_engine->screenWidth() * 16, m_engine->screenHeight() * 9) << "portrait 9:16 by default";
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<Overlay>();
    Camera* camera = GameObject::Create("Camera", root)->AddComponent<Camera>();
    GameObject* panel = GameObject::Create("Panel", root);
    panel->AddComponent<Panel>();
    auto* sprite = GameObject::Create("Block", panel)->AddComponent<Sprite>();
    sprite->transform().SetLocalPosition({-100, -200, 0});
    sprite->SetSpriteName("box");  // a rounded tile, #7F8FB0 from its middle down to its lip
    sprite->SetDimensions(300, 300);
    auto* label = GameObject::Create("Title", panel)->AddComponent<Label>();
    label->transform().SetLocalPosition({0, 400, 0});
    label->SetFontSize(60);
    label->SetText("[ffcc00]Zimbal[-]");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(m_engine->Step());

    auto shot = ScreenCapture::CaptureTexture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), m_engine->screenWidth());
    ASSERT_EQ(shot->height(), m_engine->screenHeight());
    // The colour of the pixel where the camera shows a UI point (the picture's rows run from the top).
    struct Rgb {
        int r, g, b;
    };
    auto at = [&](float x, float y) {
        const Vector3 s = camera->WorldToScreenPoint({x, y, 0});
        const int px = std::clamp(static_cast<int>(s.x), 0, shot->width() - 1);
        const int py = std::clamp(shot->height() - 1 - static_cast<int>(s.y), 0, shot->height() - 1);
        const uint8_t* p = shot->pixels().data() + (size_t(py) * size_t(shot->width()) + size_t(px)) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    auto near = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24; };
    auto dark = [](Rgb a) { return a.r + a.g + a.b <= 30; };

    // The tile's face at its middle and a little off it, the background beside and above it.
    for (Vector2 p : {Vector2{-100, -200}, Vector2{-40, -250}, Vector2{-160, -280}})
        EXPECT_TRUE(near(at(p.x, p.y), {0x7F, 0x8F, 0xB0})) << "tile at " << p.x << "," << p.y;
    for (Vector2 p : {Vector2{-300, -200}, Vector2{100, -200}, Vector2{-100, 0}})
        EXPECT_TRUE(dark(at(p.x, p.y))) << "background at " << p.x << "," << p.y;

    // The title's letters in their colour, across the label's line and nowhere below it.
    auto yellowIn = [&](float x0, float x1, float y0, float y1) {
        int n = 0;
        for (int j = 0; y0 + 2.0f * static_cast<float>(j) <= y1; ++j)
            for (int i = 0; x0 + 2.0f * static_cast<float>(i) <= x1; ++i) {
                const Rgb c = at(x0 + 2.0f * static_cast<float>(i), y0 + 2.0f * static_cast<float>(j));
                n += c.r > 200 && c.g > 160 && c.g < 235 && c.b < 80;
            }
        return n;
    };
    EXPECT_GT(yellowIn(-160, -20, 370, 430), 40) << "the first letters";
    EXPECT_GT(yellowIn(20, 160, 370, 430), 40) << "the last letters";
    EXPECT_EQ(yellowIn(-300, 300, -400, 300), 0) << "no text away from the label";
}

// A still window presents nothing new: a frame with the picture on screen draws nothing, a change to a widget or to the GUI pass draws again at once, and so does a window that
// was covered and shown again.
TEST_F(Window, StillPictureIsPresentedOnceAndChangesAreDrawnAtOnce)
{
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    auto* overlay = root->AddComponent<Overlay>();
    GameObject::Create("Camera", root)->AddComponent<Camera>();
    GameObject* panel = GameObject::Create("Panel", root);
    panel->AddComponent<Panel>();
    auto* label = GameObject::Create("Count", panel)->AddComponent<Label>();
    label->SetFontSize(60);
    label->SetText("12");
    WindowExposures exposures;
    bool exposedNow = false;
    const auto presented = [&] {
        EXPECT_TRUE(m_engine->Step());
        const bool fresh = m_backend->presentedNewPicture();
        exposedNow = exposures.ExcusesThisFrame();
        m_engine->Rest();  // returns at once after a new picture; waits a little after a still one
        return fresh;
    };
    // A still frame: nothing new is presented unless the X server uncovered the window meanwhile.
    const auto still = [&] { return !presented() || exposedNow; };
    EXPECT_TRUE(presented()) << "the first picture";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(still()) << "still frame " << i;
    label->SetText("13");
    EXPECT_TRUE(presented()) << "a new text";
    EXPECT_TRUE(still());
    label->transform().SetLocalPosition({0, 40, 0});
    EXPECT_TRUE(presented()) << "a move";
    EXPECT_TRUE(still());
    overlay->text = "changed";
    EXPECT_TRUE(presented()) << "a new GUI text";
    EXPECT_TRUE(still());
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(m_backend->window());
    SDL_PushEvent(&exposed);
    EXPECT_TRUE(presented()) << "the window shown again";
    EXPECT_TRUE(still());
}

// Work held for the window's first picture runs once, after that picture is drawn and presented,
// not in the frames after it; work asked for once a picture is on screen runs at once.
TEST_F(Window, WorkHeldForTheFirstPictureRunsOnceItIsShown)
{
    std::vector<std::string> log;
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    GameObject::Create("Camera", root)->AddComponent<Camera>();
    root->AddComponent<GuiPassLog>()->log = &log;
    GameObject::Create("Text", root)->AddComponent<Label>()->SetText("first");
    m_backend->AfterFirstPicture([this, &log] {
        log.push_back(m_backend->renderer().lastDrawnWidgets() > 0 ? "held, the text drawn" : "held, nothing drawn");
    });
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(m_engine->Step());
    EXPECT_TRUE(m_backend->presentedNewPicture());
    ASSERT_TRUE(m_engine->Step());
    EXPECT_EQ(log, (std::vector<std::string>{"gui", "held, the text drawn", "gui"}));
    m_backend->AfterFirstPicture([&log] { log.push_back("late"); });
    EXPECT_EQ(log.back(), "late");
}

TEST_F(Window, MouseBackgroundAndCloseReachTheEngine)
{
    auto* overlay = GameObject::Create("O")->AddComponent<Overlay>();
    int w = 0, h = 0;
    SDL_GetWindowSize(m_backend->window(), &w, &h);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.windowID = SDL_GetWindowID(m_backend->window());
    e.button.x = w / 4;
    e.button.y = h / 4;  // a quarter down from the top
    SDL_PushEvent(&e);
    ASSERT_TRUE(m_engine->Step());
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_NEAR(t.position.x, m_engine->screenWidth() / 4.0f, 2);
    EXPECT_NEAR(t.position.y, m_engine->screenHeight() * 0.75f, 2) << "origin at the lower left";

    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    // The X server may slip a pointer motion in first (a frame of its own); the end follows.
    bool ended = false;
    for (int i = 0; i < 3 && !ended; ++i) {
        ASSERT_TRUE(m_engine->Step());
        ended = Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Ended;
    }
    EXPECT_TRUE(ended);

    SDL_Event bg{};
    bg.type = SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&bg);
    ASSERT_TRUE(m_engine->Step());
    EXPECT_EQ(overlay->pauses, 1);
    EXPECT_EQ(overlay->resumes, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(m_engine->Step());
}

TEST_F(Window, TypedTextAndEditingKeysReachAnOpenEntryOnly)
{
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    auto text = [&](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        push(e);
    };
    auto key = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = k;
        push(e);
    };
    ASSERT_TRUE(m_engine->Step());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no typed text while nothing asks for it";
    text("x");
    key(SDLK_RETURN);
    ASSERT_TRUE(m_engine->Step());
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter)) << "Enter is the game's key while no entry is open";

    Input::OpenTextEntry("Zo", 16);
    ASSERT_TRUE(m_engine->Step());
    EXPECT_TRUE(SDL_IsTextInputActive());
    text("\xc3\xab");  // what X11 sends for a typed e with diaeresis
    text("!x");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    ASSERT_TRUE(m_engine->Step());
    EXPECT_EQ(Input::textEntry().text, "Zo\xc3\xab!");
    EXPECT_EQ(Input::textEntry().ending, TextEntry::Ending::KEPT);
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter));

    Input::CloseTextEntry();
    ASSERT_TRUE(m_engine->Step());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace

TEST_F(Window, CannotShrinkBelowAReadableSize)
{
    struct Case {
        int w, h, expectW, expectH;
    };
    const SdlBackendOptions limits;
    for (Case c : {Case{150, 100, limits.minWidth, limits.minHeight}, Case{200, 900, limits.minWidth, 900},
                   Case{600, 300, 600, limits.minHeight}, Case{540, 960, 540, 960}}) {
        SDL_SetWindowSize(m_backend->window(), c.w, c.h);
        int w = 0, h = 0;
        SDL_GetWindowSize(m_backend->window(), &w, &h);
        EXPECT_EQ(w, c.expectW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << " x " << c.h;
    }
}
