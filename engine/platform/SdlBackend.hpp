#pragma once
// The desktop window: a resizable portrait window with a hardware renderer (software when none
// is available), vsync, the UI letterboxed into it and the immediate-mode GUI on top. The left
// mouse button and the first finger are touch 0, in window pixels with the origin at the lower
// left. Closing the window quits; minimising or going to the background pauses the app (in the
// browser: hiding the page). A frame whose picture would be the one on screen draws and presents
// nothing.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backend.hpp"
#include "engine/core/LazyLibrary.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

class Texture2D;

struct SdlBackendOptions {
    int width = 405;  // window size in screen points
    int height = 720;
    // The smallest size the player can drag the window to, in screen points: below it the 9:16
    // screen letterboxed inside would be too small to read (0: no limit).
    int minWidth = 270;
    int minHeight = 480;
    std::string title = "Zimbal";
    bool vsync = true;
    bool hardware = true;  // false: the software renderer from the start
};

class SdlBackend : public Backend {
public:
    // Opens the window and sets the engine's screen size; nothing (logged) when SDL cannot, or when it
    // finds no display: a driver without a screen (offscreen, dummy) serves only when SDL_VIDEODRIVER
    // names it.
    static std::unique_ptr<SdlBackend> Create(Engine& engine, const SdlBackendOptions& options = {});
    // Before Create, on the main thread: opens the window's GL driver and then `more` on a thread
    // of their own (LazyLibrary::PreloadInBackground) while Create connects to the display. SDL's
    // events start first, here: their start opens D-Bus through the dynamic loader, which would
    // otherwise wait behind the driver's 20-30 ms of loading.
    static void PreloadLibraries(std::vector<LazyLibrary*> more);
    // Before any thread starts, for a game that reads keys and at most a short typed name: X11's
    // input method gets an empty compose table rather than parsing the locale's whole Compose file
    // as Create connects to the display (15-20 ms of a window start under Xvfb). Typed characters,
    // UTF-8 ones included, still arrive; only compose sequences are not combined. A player's own
    // XCOMPOSEFILE is kept. Before the threads because setenv is not safe beside them.
    static void WithoutTypedText();
    ~SdlBackend() override;

    bool PumpEvents(Engine& engine) override;
    double FrameSeconds() override;
    void Present(Engine& engine) override;
    bool headless() const override { return false; }
    bool presentedNewPicture() const override { return m_presentedNew; }
    void WaitForInput(double seconds) override;
    bool UploadSpriteSheetPart() override;

    // Work that waits for the window's first picture: run once, just after that picture is
    // presented (at once when it has been already). A start's background loading waits here,
    // so that on a machine with one core it does not take the core from the first picture.
    void AfterFirstPicture(std::function<void()> work);

    // The frame last presented, read back from the renderer.
    std::shared_ptr<Texture2D> CaptureTexture();
    SDL_Window* window() const { return m_window; }
    Renderer& renderer() { return *m_renderer; }
    bool softwareRenderer() const { return m_software; }

private:
    SdlBackend() = default;
    Vector2 ToScreen(float windowX, float windowY) const;  // window points to pixels, y up
    void UpdateScreenSize(Engine& engine);
    void SetPaused(Engine& engine, bool paused);
    // Typed text on while the game has a text entry open (the page's field in a browser).
    void FollowTextEntry(Engine& engine);
#ifdef __EMSCRIPTEN__
    static int WatchPageVisibility(void* self, SDL_Event* e);
#endif

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    bool m_software = false;
    bool m_mouseHeld = false;
    bool m_fingerDown = false;
    SDL_FingerID m_finger = 0;
    bool m_paused = false;
#ifndef __EMSCRIPTEN__
    bool m_typing = false;  // SDL's text input is on
#endif
    bool m_textField = false;  // the page's field is showing (always false on a desktop)
    Uint64 m_lastCounter = 0;
    Engine* m_engine = nullptr;
    std::vector<GuiCommand> m_lastGui;
    uint64_t m_shownPicture = 0;  // Renderer::Survey's number of the picture on screen
    bool m_mustDraw = true;       // the window may have lost what it showed
    bool m_presentedNew = true;
    std::string m_markedScene;    // the scene whose first picture was last marked (StartupMarks)
    bool m_pictureShown = false;  // a picture has been presented
    std::vector<std::function<void()>> m_afterFirstPicture;
};

}  // namespace zb
