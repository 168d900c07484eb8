// Blending straight into a software canvas's pixels must give exactly SDL's own pixels: the
// blends one by one against SDL's blit and blended fill, and a whole scene drawn by a renderer
// that blends directly against one that leaves every copy to SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/render/PixelBlend.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Texture.hpp"
#include "engine/ui/UIRoot.hpp"

using namespace zb;

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface NewSurface(int w, int h)
{
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface};
}

// Random pixels whose alphas are see-through, opaque or in between in equal shares, in runs so
// that groups of four of each kind occur as well as mixed ones.
void FillRandom(SDL_Surface* s, std::mt19937& rng, bool runs)
{
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    std::uint32_t alpha = 0;
    for (int i = 0; i < s->w * s->h; ++i) {
        if (!runs || i % 5 == 0) {
            const std::uint32_t kind = rng() % 3;
            alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254;
        }
        px[i] = (rng() & 0x00FFFFFFu) | alpha << 24;
    }
}

std::vector<std::uint32_t> PixelsOf(const SDL_Surface* s)
{
    std::vector<std::uint32_t> out(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(s->w),
                    static_cast<const uint8_t*>(s->pixels) + std::ptrdiff_t(y) * s->pitch, size_t(s->w) * 4);
    return out;
}

TEST(PixelBlend, BlendOverGivesSdlsBlitBitForBit)
{
    if (!BlendOverMatchesSdl()) GTEST_SKIP() << "SDL blends by other sums here; pictures are left to it";
    std::mt19937 rng(7);
    // Widths around the four pixels blended at once, and a ball's.
    for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 13, 39}) {
        for (bool runs : {false, true}) {
            const int height = 6;
            Surface src = NewSurface(width, height), expected = NewSurface(width + 3, height),
                    got = NewSurface(width + 3, height);
            FillRandom(src.get(), rng, runs);
            FillRandom(expected.get(), rng, false);
            std::memcpy(got->pixels, expected->pixels, size_t(expected->pitch) * size_t(height));
            SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect at{2, 0, width, height};
            ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, expected.get(), &at), 0);
            BlendOver(static_cast<const std::uint32_t*>(src->pixels), size_t(src->pitch / 4),
                      static_cast<std::uint32_t*>(got->pixels) + 2, size_t(got->pitch / 4), width, height);
            EXPECT_EQ(PixelsOf(got.get()), PixelsOf(expected.get())) << "width " << width << (runs ? ", runs" : "");
        }
    }
}

TEST(PixelBlend, BlendFillGivesSdlsBlendedFillBitForBit)
{
    std::mt19937 rng(11);
    const SDL_Color colours[] = {{0, 0, 0, 153}, {255, 255, 255, 1}, {10, 200, 90, 254}, {255, 0, 128, 128}};
    for (const SDL_Color c : colours) {
        Surface expected = NewSurface(11, 5), got = NewSurface(11, 5);
        FillRandom(expected.get(), rng, false);
        std::memcpy(got->pixels, expected->pixels, size_t(expected->pitch) * 5);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected.get());
        ASSERT_TRUE(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        const SDL_Rect r{1, 0, 9, 5};
        SDL_RenderFillRect(sdl, &r);
        SDL_RenderFlush(sdl);
        SDL_DestroyRenderer(sdl);
        BlendFill(static_cast<std::uint32_t*>(got->pixels) + 1, size_t(got->pitch / 4), 9, 5, c);
        EXPECT_EQ(PixelsOf(got.get()), PixelsOf(expected.get())) << "alpha " << int(c.a);
    }
}

// A field of small pictures with soft edges (balls), some across the picture's edge and some
// across a clipping panel's, over a still ground and under a translucent GUI box: drawn by a
// renderer that blends into the canvas's pixels and by one that does not, frame after frame, the
// pictures are the same.
TEST(PixelBlend, DirectDrawingShowsWhatSdlDrawingShows)
{
    Engine engine;
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    GameObject::Create("Camera", root)->AddComponent<Camera>();
    GameObject* field = GameObject::Create("Field", root);
    auto* clip = field->AddComponent<Panel>();
    clip->SetClipping(true);
    clip->SetClipRegion({0, 0}, {400, 600});
    std::vector<uint8_t> disc(size_t{20} * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = disc.data() + (size_t(y) * 20 + size_t(x)) * 4;
            const int d2 = (2 * x - 19) * (2 * x - 19) + (2 * y - 19) * (2 * y - 19);
            p[0] = uint8_t(12 * x), p[1] = uint8_t(200 - 9 * y), p[2] = 90;
            p[3] = d2 > 400 ? 0 : d2 > 300 ? uint8_t(400 - d2) : 255;
        }
    auto ball = Texture2D::FromRgba(20, 20, disc);
    // A still ground and a still veil: after a few frames they are kept in a layer of their own,
    // copied into the canvas before the balls.
    std::vector<uint8_t> stripes(size_t{8} * 8 * 4);
    for (size_t i = 0; i < stripes.size(); i += 4)
        stripes[i] = uint8_t(i * 3), stripes[i + 1] = 120, stripes[i + 2] = uint8_t(255 - i), stripes[i + 3] = 255;
    for (const auto& [size, alpha] : {std::pair{720.0f, 1.0f}, std::pair{300.0f, 0.5f}}) {
        auto* t = GameObject::Create("Ground", root)->AddComponent<Texture>();
        t->SetTexture(Texture2D::FromRgba(8, 8, stripes));
        t->SetDimensions(int(size), int(size * 1.5f));
        t->SetColor({1, 1, 1, alpha});
        t->SetDepth(-10);
    }
    std::vector<Texture*> balls;
    const float places[][2] = {{0, 0},  {195, 10},   {-203, -50}, {30, 296},  {-10, -305},
                               {12, 5}, {-355, 630}, {352, -636}, {100, 100}, {104, 97}};
    for (const auto& at : places) {
        GameObject* go = GameObject::Create("Ball", std::abs(at[0]) > 300 ? root : field);
        go->transform().SetLocalPosition({at[0], at[1], 0});
        auto* t = go->AddComponent<Texture>();
        t->SetTexture(ball);
        t->SetDimensions(26, 26);  // scaled: drawn from a prepared copy
        balls.push_back(t);
    }
    struct Canvas {
        Surface surface = NewSurface(720, 1280);
        SDL_Renderer* sdl = nullptr;
        std::unique_ptr<Renderer> renderer;
    };
    Canvas direct, plain;
    for (Canvas* c : {&direct, &plain}) {
        c->sdl = SDL_CreateSoftwareRenderer(c->surface.get());
        ASSERT_TRUE(c->sdl);
        c->renderer = std::make_unique<Renderer>(c->sdl, c == &direct ? c->surface.get() : nullptr);
        c->renderer->background = {0.1f, 0.3f, 0.5f, 1};
    }
    GuiCommand box;
    box.kind = GuiCommand::Kind::Fill;
    box.rect = {20, 30, 640, 100};
    box.color = {0, 0, 0, 0.6f};
    const std::vector<GuiCommand> gui = {box};
    for (int frame = 0; frame < 8; ++frame) {
        for (size_t i = 0; i < balls.size(); ++i) {
            Vector3 p = balls[i]->transform().localPosition();
            balls[i]->transform().SetLocalPosition({p.x + float(i % 3) - 1, p.y + 1, 0});
        }
        for (Canvas* c : {&direct, &plain}) {
            c->renderer->DrawUI(engine);
            c->renderer->DrawGui(gui);
            SDL_RenderFlush(c->sdl);
        }
        EXPECT_EQ(PixelsOf(direct.surface.get()), PixelsOf(plain.surface.get())) << "frame " << frame;
    }
    for (Canvas* c : {&direct, &plain}) {
        c->renderer.reset();
        SDL_DestroyRenderer(c->sdl);
    }
}

}  // namespace
