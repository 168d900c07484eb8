#include "engine/platform/ScreenCapture.hpp"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

namespace {
// The software renderer headless pictures are drawn with, on a surface of one size. The engine
// keeps it with the textures it uploaded (the atlas, text) from one picture to the next, and it
// goes with the engine.
class OffscreenCanvas {
public:
    OffscreenCanvas() = default;
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
    ~OffscreenCanvas() { Free(); }

    // Ready to draw a picture of this size; false (logged) when SDL cannot make one.
    bool Fit(int width, int height)
    {
        if (m_renderer && width == m_width && height == m_height) return true;
        Free();
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!m_surface) {
            Log::Error(std::string("ScreenCapture: no surface (") + SDL_GetError() + ")");
            return false;
        }
        m_sdl = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_sdl) {
            Log::Error(std::string("ScreenCapture: no software renderer (") + SDL_GetError() + ")");
            Free();
            return false;
        }
        m_renderer = std::make_unique<Renderer>(m_sdl, m_surface);
        m_width = width;
        m_height = height;
        return true;
    }
    Renderer& renderer() { return *m_renderer; }
    std::shared_ptr<Texture2D>& picture() { return m_picture; }
    SDL_Renderer* sdl() const { return m_sdl; }
    SDL_Surface* surface() const { return m_surface; }

private:
    void Free()
    {
        m_renderer.reset();
        if (m_sdl) SDL_DestroyRenderer(m_sdl);
        if (m_surface) SDL_FreeSurface(m_surface);
        m_sdl = nullptr;
        m_surface = nullptr;
        m_width = m_height = 0;
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    int m_width = 0, m_height = 0;
    std::shared_ptr<Texture2D> m_picture;  // the last picture made
};
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::RenderOffscreen(Engine& engine, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("ScreenCapture: bad picture size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    auto* canvas = engine.GetService<OffscreenCanvas>();
    if (!canvas) canvas = engine.SetService(std::make_unique<OffscreenCanvas>());
    if (!canvas->Fit(width, height)) return nullptr;
    canvas->renderer().DrawUI(engine);
    canvas->renderer().DrawGui(GUI::Commands());
    SDL_RenderPresent(canvas->sdl());

    // One copy out of the surface, made opaque whatever the widgets' alphas left in it. The last
    // picture is filled again when nobody kept it.
    std::shared_ptr<Texture2D>& picture = canvas->picture();
    if (!picture || picture.use_count() > 1 || picture->width() != width || picture->height() != height)
        picture = Texture2D::FromRgba(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4));
    if (!picture) return nullptr;
    std::vector<uint8_t>& px = picture->MutablePixels();
    SDL_Surface* surface = canvas->surface();
    SDL_LockSurface(surface);
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        uint8_t* to = px.data() + size_t(y) * row;
        std::memcpy(to, from, row);
        for (size_t i = 3; i < row; i += 4) to[i] = 255;
    }
    SDL_UnlockSurface(surface);
    return picture;
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureTexture()
{
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        Log::Error("ScreenCapture: no engine is running");
        return nullptr;
    }
    if (auto* sdl = dynamic_cast<SdlBackend*>(&engine->backend())) return sdl->CaptureTexture();
    return RenderOffscreen(*engine, engine->screenWidth(), engine->screenHeight());
}

bool ScreenCapture::CapturePng(const std::string& path)
{
    auto tex = CaptureTexture();
    if (!tex) return false;
    return tex->SavePng(path);
}

}  // namespace zb
