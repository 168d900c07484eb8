#pragma once
// Rectangles of pictures scaled to a size and tinted, kept ready for SDL's software renderer:
// it blends scaled or tinted copies pixel by pixel several times slower than it blends a plain
// copy of the same size. A rectangle whose pixels share one alpha is kept without alpha and faded
// as a whole when drawn, SDL's quickest blend (one copy serves every fade). A copy is kept from
// its second use on (a size or tint that moves every frame is not worth keeping); in between, an
// untinted blended copy is scaled into a scratch picture, which still beats SDL's scaled blend.
// Small kept copies blended pixel by pixel (a ball, an icon) also keep their pixels at hand, so
// that they can be blended straight into the output's pixels.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace zb {

class PreparedPictures {
public:
    // How the copy is drawn: opaque, faded as a whole, or blended pixel by pixel.
    enum class Blend { None, Faded, PerPixel };

    // The renderer stays the caller's; it must outlive this object.
    explicit PreparedPictures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~PreparedPictures();
    PreparedPictures(const PreparedPictures&) = delete;
    PreparedPictures& operator=(const PreparedPictures&) = delete;

    struct Prepared {
        SDL_Texture* texture = nullptr;
        const std::uint32_t* pixels = nullptr;  // a small kept per-pixel copy's RGBA32 pixels, width to a row
    };
    // The rectangle from of source (whose pixels content names) scaled to width x height and
    // tinted, at the top left of the returned texture; no texture when drawing it directly is as
    // quick or no copy can be made. frame is the drawing's frame number, for Trim.
    Prepared Prepare(SDL_Texture* source, std::uint64_t content, const SDL_Rect& from, int width, int height,
                     SDL_Color tint, Blend blend, long long frame);
    // The size drawn to: the largest copy kept and the budget of all follow it.
    void FitOutput(int width, int height);
    // Lets go of the copies not asked for in the last frames.
    void Trim(long long frame);
    std::size_t keptPixels() const { return m_pixels; }

private:
    struct Key {
        std::uint64_t content;
        int x, y, w, h;      // the rectangle of the picture
        int width, height;   // the size drawn
        std::uint32_t tint;  // r, g, b, a
        int blend;           // how it is drawn: an opaque copy and a faded one differ
        bool operator<(const Key& o) const
        {
            return std::tie(content, x, y, w, h, width, height, tint, blend) <
                   std::tie(o.content, o.x, o.y, o.w, o.h, o.width, o.height, o.tint, o.blend);
        }
    };
    struct Kept {
        SDL_Texture* texture = nullptr;  // none until the same copy is asked for a second time
        long long lastUsed = 0;
        std::vector<std::uint32_t> pixels;  // the texture's, for a small per-pixel copy
    };
    struct Scratch {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    // Copies the source's rectangle, scaled and tinted, over the rectangle at of target.
    bool Bake(SDL_Texture* target, const SDL_Rect& at, SDL_Texture* source, const SDL_Rect& from, SDL_Color tint);
    // The pixels of the texture's top left width x height, read back; empty when they cannot be.
    std::vector<std::uint32_t> ReadBack(SDL_Texture* texture, int width, int height);

    SDL_Renderer* m_renderer;
    std::map<Key, Kept> m_kept;
    std::size_t m_pixels = 0;
    std::size_t m_largest = 0;
    std::size_t m_budget = 0;
    Scratch m_scratch[2];  // per-pixel alpha, and without alpha for faded copies
};

}  // namespace zb
