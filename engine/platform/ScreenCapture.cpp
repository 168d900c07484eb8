#include "engine/platform/ScreenCapture.hpp"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SdlBackend.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

std::shared_ptr<Texture2D> ScreenCapture::RenderOffscreen(Engine& engine, int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("ScreenCapture: bad picture size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("ScreenCapture: no surface (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::shared_ptr<Texture2D> out;
    if (SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surface)) {
        {
            Renderer renderer(sr);
            renderer.DrawUI(engine);
            renderer.DrawGui(GUI::Commands());
            SDL_RenderPresent(sr);
        }
        SDL_DestroyRenderer(sr);
        std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
        SDL_LockSurface(surface);
        for (int y = 0; y < height; ++y)
            std::memcpy(px.data() + size_t(y) * size_t(width) * 4, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        size_t(width) * 4);
        SDL_UnlockSurface(surface);
        // The frame is opaque whatever the widgets' alphas left in the surface.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        out = Texture2D::FromRgba(width, height, std::move(px));
    } else {
        Log::Error(std::string("ScreenCapture: no software renderer (") + SDL_GetError() + ")");
    }
    SDL_FreeSurface(surface);
    return out;
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureTexture() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        Log::Error("ScreenCapture: no engine is running");
        return nullptr;
    }
    if (auto* sdl = dynamic_cast<SdlBackend*>(&engine->backend())) return sdl->CaptureTexture();
    return RenderOffscreen(*engine, engine->screenWidth(), engine->screenHeight());
}

bool ScreenCapture::CapturePng(const std::string& path) {
    auto tex = CaptureTexture();
    if (!tex) return false;
    return tex->SavePng(path);
}

}  // namespace zb
