#include "engine/platform/SdlBackend.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StartupMarks.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Atlas.hpp"
#ifndef __EMSCRIPTEN__
#include "engine/platform/GraphicsDriver.hpp"
#else
#include "engine/platform/WebTextField.hpp"
#endif

namespace zb {

namespace {
std::optional<Key> KeyOf(SDL_Keycode code)
{
    switch (code) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_f:
            return Key::F;
        case SDLK_r:
            return Key::R;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}
}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(Engine& engine, const SdlBackendOptions& options)
{
    StartupMarks::Mark("video");
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // No display named at all: said at once, before SDL's probes print their own complaints.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        Log::Error("SdlBackend: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SdlBackend: video did not start (") + SDL_GetError() + ")");
        return nullptr;
    }
    // With no display to reach, SDL falls back to a driver without a screen: a window no one can
    // see, drawn at full speed for ever. Such a driver serves only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool screenless =
        driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    if (screenless && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        Log::Error("SdlBackend: no display to open a window on (SDL found only its \"" + std::string(driver) +
                   "\" driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    int w = options.width > 0 ? options.width : 405, h = options.height > 0 ? options.height : 720;
    b->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->m_window) {
        Log::Error(std::string("SdlBackend: no window (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    StartupMarks::Mark("window");
    if (options.minWidth > 0 && options.minHeight > 0)
        SDL_SetWindowMinimumSize(b->m_window, options.minWidth, options.minHeight);
    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (options.hardware) b->m_sdlRenderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!b->m_sdlRenderer) {
        if (options.hardware)
            Log::Warning(std::string("SdlBackend: no hardware renderer (") + SDL_GetError() + "), drawing in software");
        b->m_sdlRenderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_SOFTWARE);
        b->m_software = true;
    }
    if (!b->m_sdlRenderer) {
        Log::Error(std::string("SdlBackend: no renderer (") + SDL_GetError() + ")");
        return nullptr;  // the destructor closes the window
    }
    StartupMarks::Mark("renderer");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    b->m_renderer = std::make_unique<Renderer>(b->m_sdlRenderer);
    b->m_engine = &engine;
    b->UpdateScreenSize(engine);
    b->m_lastCounter = SDL_GetPerformanceCounter();
#ifndef __EMSCRIPTEN__
    SDL_StopTextInput();  // typed text is read only while the game has a text entry open
#endif
#ifdef __EMSCRIPTEN__
    SDL_AddEventWatch(WatchPageVisibility, b.get());
#endif
    return b;
}

void SdlBackend::WithoutTypedText()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

void SdlBackend::PreloadLibraries(std::vector<LazyLibrary*> more)
{
#ifdef __EMSCRIPTEN__
    (void)more;  // linked whole
#else
    SDL_InitSubSystem(SDL_INIT_EVENTS);  // Create starts them again (counted): no harm if this fails
    std::vector<LazyLibrary*> libraries = GraphicsDriver::Libraries();
    libraries.insert(libraries.end(), more.begin(), more.end());
    LazyLibrary::PreloadInBackground(std::move(libraries));
#endif
}

SdlBackend::~SdlBackend()
{
#ifdef __EMSCRIPTEN__
    SDL_DelEventWatch(WatchPageVisibility, this);
#endif
    m_renderer.reset();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window) SDL_DestroyWindow(m_window);
    // SDL's video stays up: its X11 driver does not always start again in the same process, and
    // tests and the game's restarts open a window more than once.
}

void SdlBackend::UpdateScreenSize(Engine& engine)
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h) == 0 && w > 0 && h > 0) engine.SetScreenSize(w, h);
}

Vector2 SdlBackend::ToScreen(float x, float y) const
{
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_sdlRenderer, &pw, &ph);
    float sx = float(pw) / float(std::max(ww, 1)), sy = float(ph) / float(std::max(wh, 1));
    return {x * sx, float(ph) - y * sy};
}

bool SdlBackend::PumpEvents(Engine& engine)
{
    bool open = true;
    SDL_Event e;
    auto pause = [&](bool paused) { SetPaused(engine, paused); };
    int pw = 1, ph = 1;
    SDL_GetRendererOutputSize(m_sdlRenderer, &pw, &ph);
    FollowTextEntry(engine);
    const bool typing = engine.input().textEntry().open;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                pause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                pause(false);
                break;
            case SDL_WINDOWEVENT:
                // The window system may have lost what was shown: the next frame draws again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    m_mustDraw = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The minimum size is a hint to the window manager; one that ignores it (or
                    // none at all) still gets the window back to the smallest readable size.
                    int minW = 0, minH = 0;
                    SDL_GetWindowMinimumSize(m_window, &minW, &minH);
                    if (e.window.data1 < minW || e.window.data2 < minH)
                        SDL_SetWindowSize(m_window, std::max(e.window.data1, minW), std::max(e.window.data2, minH));
                    UpdateScreenSize(engine);
                    SDL_GetRendererOutputSize(m_sdlRenderer, &pw, &ph);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    pause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    pause(false);
                }
#ifdef __EMSCRIPTEN__
                // The page's tab was hidden or shown (already handled by the watch, see Create).
                else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    pause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    pause(false);
                }
#endif
                break;
            // Touches reach us as fingers; SDL's mouse copies of them would count twice.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !m_fingerDown) {
                    m_mouseHeld = true;
                    engine.input().Queue({PointerEventKind::Down, ToScreen(float(e.button.x), float(e.button.y))});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && !m_fingerDown)
                    engine.input().Queue({PointerEventKind::Move, ToScreen(float(e.motion.x), float(e.motion.y))});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && m_mouseHeld) {
                    m_mouseHeld = false;
                    engine.input().Queue({PointerEventKind::Up, ToScreen(float(e.button.x), float(e.button.y))});
                }
                break;
            case SDL_FINGERDOWN:
                if (!m_fingerDown && !m_mouseHeld) {
                    m_fingerDown = true;
                    m_finger = e.tfinger.fingerId;
                    engine.input().Queue(
                        {PointerEventKind::Down, {e.tfinger.x * float(pw), (1 - e.tfinger.y) * float(ph)}});
                }
                break;
            case SDL_FINGERMOTION:
                if (m_fingerDown && e.tfinger.fingerId == m_finger)
                    engine.input().Queue(
                        {PointerEventKind::Move, {e.tfinger.x * float(pw), (1 - e.tfinger.y) * float(ph)}});
                break;
            case SDL_FINGERUP:
                if (m_fingerDown && e.tfinger.fingerId == m_finger) {
                    m_fingerDown = false;
                    engine.input().Queue(
                        {PointerEventKind::Up, {e.tfinger.x * float(pw), (1 - e.tfinger.y) * float(ph)}});
                }
                break;
            case SDL_TEXTINPUT:
                if (typing && !m_textField) engine.input().QueueText(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (typing && !m_textField && e.type == SDL_KEYDOWN) {
                    // Editing keys repeat while held, as in any text field.
                    const SDL_Keycode k = e.key.keysym.sym;
                    if (k == SDLK_BACKSPACE) engine.input().QueueTextEdit(TextEdit::Backspace);
                    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) engine.input().QueueTextEdit(TextEdit::Keep);
                    if (k == SDLK_ESCAPE) engine.input().QueueTextEdit(TextEdit::Cancel);
                    if (k == SDLK_BACKSPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE) break;
                }
                if (e.type == SDL_KEYDOWN && e.key.repeat) break;
                if (std::optional<Key> key = KeyOf(e.key.keysym.sym))
                    engine.input().QueueKey(*key, e.type == SDL_KEYDOWN);
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlBackend::FollowTextEntry(Engine& engine)
{
    const TextEntry& entry = engine.input().textEntry();
#ifdef __EMSCRIPTEN__
    // The page's own field: a phone's keyboard comes up for it, and its value comes back whole.
    if (entry.open && entry.ending == TextEntry::Ending::NONE) {
        if (!m_textField) WebTextField::Open(entry.text, entry.maxChars);
        m_textField = true;
        while (std::optional<WebTextField::Result> done = WebTextField::Take()) {
            engine.input().QueueTextValue(done->value, done->ending);
            if (done->ending != TextEntry::Ending::NONE) {
                m_textField = false;  // the page hid it; the game opens it again if it wants more
                break;
            }
        }
    } else if (m_textField) {
        WebTextField::Close();
        m_textField = false;
    }
#else
    if (entry.open == m_typing) return;
    m_typing = entry.open;
    if (m_typing)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
#endif
}

void SdlBackend::SetPaused(Engine& engine, bool paused)
{
    if (paused == m_paused) return;
    m_paused = paused;
    engine.SetApplicationPaused(paused);
}

#ifdef __EMSCRIPTEN__
int SdlBackend::WatchPageVisibility(void* self, SDL_Event* e)
{
    // A hidden page gets no more frames until it is shown, so the pending save (written when the
    // game pauses) cannot wait for the next PumpEvents: the pause happens as the event arrives.
    auto* backend = static_cast<SdlBackend*>(self);
    if (e->type == SDL_WINDOWEVENT && backend->m_engine) {
        if (e->window.event == SDL_WINDOWEVENT_HIDDEN) backend->SetPaused(*backend->m_engine, true);
        if (e->window.event == SDL_WINDOWEVENT_SHOWN) backend->SetPaused(*backend->m_engine, false);
    }
    return 1;
}
#endif

double SdlBackend::FrameSeconds()
{
    Uint64 now = SDL_GetPerformanceCounter();
    double seconds = double(now - m_lastCounter) / double(SDL_GetPerformanceFrequency());
    m_lastCounter = now;
    return seconds;
}

namespace {
// The GUI pass's commands as one number, as Renderer::Survey does for the widgets.
uint64_t GuiSignature(const std::vector<GuiCommand>& commands)
{
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): every byte mixed is set
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    const auto mixText = [&mix](const std::string& text) {
        mix(text.data(), text.size());
        const size_t length = text.size();
        mix(&length, sizeof length);
    };
    for (const GuiCommand& c : commands) {
        const float numbers[8] = {c.rect.x,  c.rect.y,  c.rect.width, c.rect.height,
                                  c.color.r, c.color.g, c.color.b,    c.color.a};
        const int more[4] = {int(c.kind), c.fontSize, c.hot ? 1 : 0, int(c.align)};
        mix(numbers, sizeof numbers);
        mix(more, sizeof more);
        mixText(c.text);
        mixText(c.sprite);
        mixText(c.font);
    }
    return h;
}
}  // namespace

void SdlBackend::Present(Engine& engine)
{
    // The GUI pass runs every frame (its buttons take input); the picture is drawn and presented
    // only when it would differ from the one on screen.
    GUI::BeginPass();
    engine.RunOnGUI();
    m_lastGui = GUI::Commands();
    const uint64_t picture = m_renderer->Survey(engine) ^ GuiSignature(m_lastGui) * 0x9E3779B97F4A7C15ull;
    m_presentedNew = m_mustDraw || picture != m_shownPicture;
    if (!m_presentedNew) return;
    m_renderer->DrawUI(engine);
    m_renderer->DrawGui(m_lastGui);
    SDL_RenderPresent(m_sdlRenderer);
    if (StartupMarks::enabled() && engine.activeScene().name() != m_markedScene) {
        m_markedScene = engine.activeScene().name();
        StartupMarks::Mark("present scene=" + m_markedScene);
    }
    m_shownPicture = picture;
    m_mustDraw = false;
    if (!m_pictureShown) {
        m_pictureShown = true;
        for (const std::function<void()>& work : std::exchange(m_afterFirstPicture, {})) work();
    }
}

void SdlBackend::AfterFirstPicture(std::function<void()> work)
{
    if (m_pictureShown)
        work();
    else
        m_afterFirstPicture.push_back(std::move(work));
}

bool SdlBackend::UploadSpriteSheetPart()
{
    // Bands for up to about two thirds of a 60 Hz frame: the loading screen keeps moving, and the
    // sheet (some 40 ms of decoding on one core) is whole within a few frames.
    constexpr double BUDGET_SECONDS = 0.011;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    while (!m_renderer->UploadAtlasBands(Atlas::Main(), 1))
        if (double(SDL_GetPerformanceCounter() - start) / ticksPerSecond >= BUDGET_SECONDS) return false;
    return true;
}

void SdlBackend::WaitForInput(double seconds)
{
#ifdef __EMSCRIPTEN__
    // A browser calls the frame itself at the display's rate; blocking its thread would only
    // freeze the page.
    (void)seconds;
    return;
#endif
    // At least until the display's next frame, so a still picture with work going on (a tween
    // on hold) keeps the display's pace without presenting.
    int refresh = 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &mode) == 0)
        refresh = mode.refresh_rate;
    const double frame = 1.0 / double(refresh > 0 ? refresh : 60);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const double since = double(SDL_GetPerformanceCounter() - m_lastCounter) / double(frequency);
    const double wait = std::max(seconds, frame) - since;
    if (wait <= 0) return;
    // Waited for, not taken: the event stays first in the queue for PumpEvents. The wait leaves
    // SDL's end-of-poll marker in the queue, and events pushed after it would wait a frame.
    SDL_WaitEventTimeout(nullptr, std::max(1, int(wait * 1000.0)));
    SDL_FlushEvent(SDL_POLLSENTINEL);
}

std::shared_ptr<Texture2D> SdlBackend::CaptureTexture()
{
    if (!m_engine) return nullptr;
    // The presented buffer cannot be read back reliably; drawing the unchanged state again
    // without presenting gives the same picture.
    m_renderer->DrawUI(*m_engine);
    m_renderer->DrawGui(m_lastGui);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(m_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        Log::Error(std::string("SdlBackend: cannot read the frame back (") + SDL_GetError() + ")");
        return nullptr;
    }
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return Texture2D::FromRgba(w, h, std::move(px));
}

}  // namespace zb
