#include "engine/render/PreparedPictures.hpp"

#include <algorithm>

#include "engine/render/PixelBlend.hpp"

namespace zb {

namespace {
// Copies unused for this many frames are let go. Together they hold at most a few screens'
// worth of pixels (and never less than 10 MB); one larger than the screen is never prepared. A
// screen's full-size layers (the background, the panels' frames) are the copies that pay most.
constexpr long long kKeepFrames = 30;
constexpr std::size_t kLeastBudget = std::size_t{2560} * 1024;
constexpr std::size_t kLeastLargest = std::size_t{1280} * 1024;
constexpr std::size_t kScreensKept = 4;
// Per-pixel copies up to this many pixels keep their pixels at hand as well (a ball at any
// phone's scale, the HUD's icons).
constexpr std::size_t kPixelsAtHand = std::size_t{96} * 96;
}  // namespace

void PreparedPictures::FitOutput(int width, int height)
{
    const std::size_t screen = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    m_largest = std::max(kLeastLargest, screen);
    m_budget = std::max(kLeastBudget, kScreensKept * screen);
}

PreparedPictures::~PreparedPictures()
{
    for (auto& [key, e] : m_kept)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& s : m_scratch)
        if (s.texture) SDL_DestroyTexture(s.texture);
}

void PreparedPictures::Trim(long long frame)
{
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                m_pixels -= std::size_t(it->first.width) * std::size_t(it->first.height);
            }
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }
}

bool PreparedPictures::Bake(SDL_Texture* target, const SDL_Rect& at, SDL_Texture* source, const SDL_Rect& from,
                            SDL_Color c)
{
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, target) != 0) return false;
    SDL_SetTextureColorMod(source, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(source, c.a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(m_renderer, source, &from, &at);
    SDL_SetRenderTarget(m_renderer, previous);
    return true;
}

std::vector<std::uint32_t> PreparedPictures::ReadBack(SDL_Texture* texture, int width, int height)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    const SDL_Rect all{0, 0, width, height};
    const bool read = SDL_SetRenderTarget(m_renderer, texture) == 0 &&
                      SDL_RenderReadPixels(m_renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) == 0;
    SDL_SetRenderTarget(m_renderer, previous);
    if (!read) pixels.clear();
    return pixels;
}

PreparedPictures::Prepared PreparedPictures::Prepare(SDL_Texture* source, std::uint64_t content, const SDL_Rect& from,
                                                     int width, int height, SDL_Color c, Blend blend, long long frame)
{
    std::size_t pixels = std::size_t(width) * std::size_t(height);
    if (pixels > m_largest) return {};
    // A faded copy is kept unfaded: its alpha is applied as it is drawn.
    if (blend != Blend::PerPixel) c.a = 255;
    Key key{
        content,   from.x, from.y, from.w,
        from.h,    width,  height, std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a,
        int(blend)};
    auto [it, fresh] = m_kept.try_emplace(key);
    Kept& p = it->second;
    p.lastUsed = frame;
    if (p.texture) return {p.texture, p.pixels.empty() ? nullptr : p.pixels.data()};
    const Uint32 format =
        blend == Blend::Faded ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBA32;  // RGBA32 without its alpha
    const SDL_BlendMode mode = blend == Blend::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const SDL_Rect at{0, 0, width, height};
    // Kept from its second use on: a size or tint that moves every frame is not worth keeping.
    if (!fresh && m_pixels + pixels <= m_budget) {
        SDL_Texture* t = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!t) return {};
        if (!Bake(t, at, source, from, c)) {
            SDL_DestroyTexture(t);
            return {};
        }
        SDL_SetTextureBlendMode(t, mode);
        p.texture = t;
        m_pixels += pixels;
        if (blend == Blend::PerPixel && pixels <= kPixelsAtHand && BlendOverMatchesSdl())
            p.pixels = ReadBack(t, width, height);
        return {p.texture, p.pixels.empty() ? nullptr : p.pixels.data()};
    }
    // Untinted, the scaling alone is a quick copy: a blended one goes through a scratch picture.
    // Tinted, or not blended at all, preparing costs what drawing it directly does.
    if (blend == Blend::None || c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return {};
    Scratch& scratch = m_scratch[blend == Blend::Faded ? 1 : 0];
    if (scratch.w < width || scratch.h < height) {
        if (scratch.texture) SDL_DestroyTexture(scratch.texture);
        scratch.w = std::max(scratch.w, width);
        scratch.h = std::max(scratch.h, height);
        scratch.texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, scratch.w, scratch.h);
        if (!scratch.texture) {
            scratch = {};
            return {};
        }
    }
    if (!Bake(scratch.texture, at, source, from, c)) return {};
    SDL_SetTextureBlendMode(scratch.texture, mode);
    return {scratch.texture, nullptr};
}

}  // namespace zb
