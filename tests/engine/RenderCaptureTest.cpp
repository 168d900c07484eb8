// The renderer seen through headless screenshots (software renderer, no window): placement
// through the camera, depth, alpha, tint, clipping, letterbox bars, atlas sprites and text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Atlas.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Texture.hpp"
#include "engine/ui/UIRoot.hpp"

using namespace zb;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const Texture2D& t, int x, int yFromTop)
{
    const uint8_t* p = t.pixels().data() + (size_t(yFromTop) * size_t(t.width()) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

std::shared_ptr<Texture2D> White() { return Texture2D::FromRgba(2, 2, std::vector<uint8_t>(16, 255)); }

class RenderCapture : public ::testing::Test {
protected:
    RenderCapture()
    {
        m_root = GameObject::Create("UI Root");
        m_root->AddComponent<UIRoot>();
        GameObject* cam = GameObject::Create("Camera", m_root);
        cam->AddComponent<Camera>();
        m_panel = GameObject::Create("Panel", m_root);
        m_panel->AddComponent<Panel>();
    }
    // A 100 x 100 square of one colour centred at world (x, y).
    Texture* Square(float x, float y, Color c, int depth = 0, GameObject* parent = nullptr)
    {
        GameObject* go = GameObject::Create("Square", parent ? parent : m_panel);
        go->transform().SetLocalPosition({x, y, 0});
        auto* t = go->AddComponent<Texture>();
        t->SetTexture(White());
        t->SetDimensions(100, 100);
        t->SetColor(c);
        t->SetDepth(depth);
        return t;
    }
    std::shared_ptr<Texture2D> Shot()
    {
        auto shot = ScreenCapture::CaptureTexture();
        EXPECT_TRUE(shot);
        return shot;
    }
    // Screen pixel (from the top) of a world point on the 720 x 1280 headless screen.
    static int X(float x) { return int(x + 360); }
    static int Y(float y) { return int(640 - y); }

    Engine m_engine;
    GameObject* m_root = nullptr;
    GameObject* m_panel = nullptr;
};

TEST_F(RenderCapture, WidgetsLandWhereTheCameraShowsThemInDepthOrder)
{
    Square(-200, 300, {1, 0, 0, 1});
    Square(-160, 300, {0, 1, 0, 1}, 2);  // overlaps the red one from above
    Square(-120, 300, {0, 0, 1, 1}, 1);  // below the green one
    auto shot = Shot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 720);
    ASSERT_EQ(shot->height(), 1280);
    struct Case {
        const char* where;
        int x, y;
        Rgb expected;
    };
    const Case cases[] = {
        {"red alone", X(-240), Y(300), {255, 0, 0}},       {"green over red", X(-200), Y(300), {0, 255, 0}},
        {"green over blue", X(-140), Y(300), {0, 255, 0}}, {"blue alone", X(-90), Y(300), {0, 0, 255}},
        {"background", X(300), Y(-600), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rgb p = PixelAt(*shot, c.x, c.y);
        EXPECT_EQ(p.r, c.expected.r) << c.where;
        EXPECT_EQ(p.g, c.expected.g) << c.where;
        EXPECT_EQ(p.b, c.expected.b) << c.where;
    }
}

TEST_F(RenderCapture, AlphaClippingAndHiddenWidgets)
{
    m_panel->GetComponent<Panel>()->SetAlpha(0.5f);
    Square(0, 0, {1, 1, 1, 1});
    GameObject* clipped = GameObject::Create("Clipped", m_root);
    auto* clip = clipped->AddComponent<Panel>();
    clip->SetClipping(true);
    clip->SetClipRegion({200, 0}, {100, 1000});  // x 150..250 only
    Square(200, 400, {1, 0, 0, 1}, 0, clipped);
    Square(300, 400, {1, 0, 0, 1}, 0, clipped);  // wholly outside the region
    Square(-200, -400, {1, 0, 0, 1})->SetEnabled(false);
    auto shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_NEAR(PixelAt(*shot, X(0), Y(0)).g, 128, 2) << "half the panel's alpha over black";
    EXPECT_EQ(PixelAt(*shot, X(200), Y(400)).r, 255);
    EXPECT_EQ(PixelAt(*shot, X(300), Y(400)).r, 0) << "clipped away";
    EXPECT_EQ(PixelAt(*shot, X(-200), Y(-400)).r, 0) << "disabled widgets are not drawn";

    clip->SetClipOffset({100, 0});  // the window moves over the other square
    shot = Shot();
    EXPECT_EQ(PixelAt(*shot, X(200), Y(400)).r, 0);
    EXPECT_EQ(PixelAt(*shot, X(300), Y(400)).r, 255);
}

TEST_F(RenderCapture, LetterboxLeavesBarsBesideThePicture)
{
    auto* full = Square(0, 0, {1, 1, 1, 1});
    full->SetDimensions(720, 1280);
    auto shot = ScreenCapture::RenderOffscreen(m_engine, 1080, 1280);
    ASSERT_TRUE(shot);
    EXPECT_EQ(PixelAt(*shot, 100, 640).r, 0);
    EXPECT_EQ(PixelAt(*shot, 540, 640).r, 255);
    EXPECT_EQ(PixelAt(*shot, 1000, 640).r, 0);
    EXPECT_FALSE(ScreenCapture::RenderOffscreen(m_engine, 0, 10));
}

TEST_F(RenderCapture, AtlasSpritesAndLabelsDrawSomething)
{
    ASSERT_TRUE(Atlas::Main().Find("box")) << "the built atlas has the block sprite";
    GameObject* s = GameObject::Create("Block", m_panel);
    s->transform().SetLocalPosition({-200, 0, 0});
    auto* sprite = s->AddComponent<Sprite>();
    sprite->SetSpriteName("box");
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width(), Atlas::Main().Find("box")->w);
    auto* label = GameObject::Create("Count", m_panel)->AddComponent<Label>();
    label->transform().SetLocalPosition({200, 0, 0});
    label->SetFontSize(80);
    label->SetText("[ff0000]88[-]");
    auto shot = Shot();
    ASSERT_TRUE(shot);
    auto lit = [&](float cx, float cy, int half, bool redOnly) {
        int n = 0;
        for (int y = Y(cy) - half; y < Y(cy) + half; ++y)
            for (int x = X(cx) - half; x < X(cx) + half; ++x) {
                Rgb p = PixelAt(*shot, x, y);
                if (redOnly ? (p.r > 128 && p.g < 64 && p.b < 64) : (p.r + p.g + p.b > 60)) ++n;
            }
        return n;
    };
    EXPECT_GT(lit(-200, 0, 40, false), 400) << "the sprite";
    EXPECT_GT(lit(200, 0, 40, true), 200) << "the red text";
    EXPECT_EQ(lit(0, -400, 40, false), 0);
}

// The sprite sheet decoded on a thread of its own is the sheet decoded in place: same pixels and
// the same sprite alphas, also when the files are loaded again while it decodes.
TEST(AtlasDecode, InTheBackgroundGivesThePictureDecodedInPlace)
{
    Engine engine;
    const std::string dir = engine.assetsPath() + "/ui/";
    Atlas inPlace, inBackground, reloaded;
    for (Atlas* a : {&inPlace, &inBackground, &reloaded})
        ASSERT_TRUE(a->LoadFiles(dir + "atlas.json", dir + "atlas.png"));
    inBackground.DecodeInBackground();
    reloaded.DecodeInBackground();
    ASSERT_TRUE(reloaded.LoadFiles(dir + "atlas.json", dir + "atlas.png")) << "loaded again mid-decode";
    const auto expected = inPlace.texture();
    ASSERT_TRUE(expected);
    for (Atlas* a : {&inBackground, &reloaded}) {
        const auto picture = a->texture();
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->pixels() == expected->pixels());
        for (const char* name : {"box", "ball01"}) {
            const AtlasSprite* want = inPlace.Find(name);
            const AtlasSprite* got = a->Find(name);
            ASSERT_TRUE(want && got) << name;
            EXPECT_EQ(got->alpha, want->alpha) << name;
            EXPECT_EQ(got->centreAlpha, want->centreAlpha) << name;
        }
    }
}

// The sprite sheet read from its file in bands of rows is the sheet decoded whole: the bands put
// together are its pixels, every sprite gets the same alphas (sprites that straddle bands too),
// and afterwards the picture counts as let go. A damaged file stops the reading and reads as no
// picture, as a whole decode of it does.
TEST(AtlasDecode, InBandsGivesThePictureDecodedWhole)
{
    Engine engine;
    const std::string dir = engine.assetsPath() + "/ui/";
    Atlas whole;
    ASSERT_TRUE(whole.LoadFiles(dir + "atlas.json", dir + "atlas.png"));
#ifdef __EMSCRIPTEN__
    // The web build has no band reader: the sheet is decoded whole, as the drawer then asks.
    EXPECT_FALSE(whole.BeginBands());
    EXPECT_TRUE(whole.texture());
    return;
#endif
    const auto expected = whole.texture();
    ASSERT_TRUE(expected);
    std::ifstream layoutFile(dir + "atlas.json");
    const auto layout = nlohmann::json::parse(layoutFile);
    for (int bandRows : {1, 97, 128, 5000}) {
        SCOPED_TRACE(bandRows);
        Atlas banded;
        ASSERT_TRUE(banded.LoadFiles(dir + "atlas.json", dir + "atlas.png"));
        ASSERT_TRUE(banded.BeginBands());
        std::vector<uint8_t> joined;
        AtlasBand band;
        int rows = 0;
        while ((rows = banded.NextBand(bandRows, band)) > 0) {
            ASSERT_EQ(band.y * size_t(banded.width()) * 4, joined.size());
            joined.insert(joined.end(), band.rgba, band.rgba + size_t(rows) * size_t(banded.width()) * 4);
        }
        EXPECT_EQ(rows, 0);
        EXPECT_TRUE(joined == expected->pixels());
        for (const auto& [name, entry] : layout["sprites"].items()) {
            const AtlasSprite* want = whole.Find(name);
            const AtlasSprite* got = banded.Find(name);
            ASSERT_TRUE(want && got) << name;
            EXPECT_EQ(got->alpha, want->alpha) << name;
            EXPECT_EQ(got->centreAlpha, want->centreAlpha) << name;
        }
        EXPECT_FALSE(banded.pictureWanted()) << "the drawer holds the copy";
        EXPECT_FALSE(banded.readingBands());
    }

    // The file cut short in the middle of its picture data.
    const std::filesystem::path cut = std::filesystem::temp_directory_path() / "zimbal-atlas-cut.png";
    {
        std::ifstream in(dir + "atlas.png", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    }
    Atlas damaged;
    ASSERT_TRUE(damaged.LoadFiles(dir + "atlas.json", cut.string()));
    ASSERT_TRUE(damaged.BeginBands());
    AtlasBand band;
    int rows = 0, reads = 0;
    while ((rows = damaged.NextBand(128, band)) > 0) ++reads;
    EXPECT_EQ(rows, -1);
    EXPECT_LT(reads, damaged.height() / 128);
    EXPECT_FALSE(damaged.texture()) << "no picture, as for a whole decode of the same file";
    Atlas wholeDamaged;
    ASSERT_TRUE(wholeDamaged.LoadFiles(dir + "atlas.json", cut.string()));
    EXPECT_FALSE(wholeDamaged.texture());
    std::filesystem::remove(cut);
}

// An opaque picture is copied without blending, faded as a whole, or scaled and tinted once and
// kept; the same picture with one pixel not quite opaque is blended pixel by pixel. Drawn side by
// side, the two must look alike in the first picture (drawn directly), in the later ones (drawn
// from kept copies) and once every one of them fades to half its alpha.
TEST_F(RenderCapture, OpaquePicturesLookTheSameWhicheverWayTheyAreDrawn)
{
    std::vector<uint8_t> px(size_t{16} * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = px.data() + (size_t(y) * 16 + size_t(x)) * 4;
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = uint8_t((x + y) * 8 + 15), p[3] = 255;
        }
    auto opaque = Texture2D::FromRgba(16, 16, px);
    px[3] = 254;
    auto blended = Texture2D::FromRgba(16, 16, px);
    struct Case {
        const char* what;
        int w, h;
        Color tint;
    };
    const Case cases[] = {
        {"own size", 16, 16, {1, 1, 1, 1}},
        {"stretched", 40, 56, {1, 1, 1, 1}},
        {"stretched and tinted", 40, 24, {1, 0.5f, 0.25f, 1}},
        {"faded", 16, 16, {1, 1, 1, 0.5f}},
        {"stretched, tinted and faded", 48, 40, {0.5f, 1, 1, 0.3f}},
    };
    const float rowY[] = {450, 300, 150, 0, -150};
    std::vector<Texture*> widgets;
    for (size_t i = 0; i < std::size(cases); ++i)
        for (float x : {-150.0f, 150.0f}) {
            Texture* t = Square(x, rowY[i], cases[i].tint);
            t->SetTexture(x < 0 ? opaque : blended);
            t->SetDimensions(cases[i].w, cases[i].h);
            widgets.push_back(t);
        }
    std::shared_ptr<Texture2D> first;
    for (int shot = 0; shot < 5; ++shot) {
        if (shot == 3)
            for (Texture* t : widgets) t->SetColor({t->color().r, t->color().g, t->color().b, t->color().a * 0.5f});
        auto picture = ScreenCapture::RenderOffscreen(m_engine, 720, 1280);
        ASSERT_TRUE(picture);
        for (size_t i = 0; i < std::size(cases); ++i) {
            int worst = 0, lit = 0;
            for (int dy = -cases[i].h / 2 - 2; dy < cases[i].h / 2 + 2; ++dy)
                for (int dx = -cases[i].w / 2 - 2; dx < cases[i].w / 2 + 2; ++dx) {
                    Rgb a = PixelAt(*picture, X(-150) + dx, Y(rowY[i]) + dy);
                    Rgb b = PixelAt(*picture, X(150) + dx, Y(rowY[i]) + dy);
                    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    if (first && shot < 3) {
                        Rgb c = PixelAt(*first, X(150) + dx, Y(rowY[i]) + dy);
                        worst = std::max({worst, std::abs(b.r - c.r), std::abs(b.g - c.g), std::abs(b.b - c.b)});
                    }
                    if (a.r + a.g + a.b > 0) ++lit;
                }
            EXPECT_LE(worst, 2) << cases[i].what << ", picture " << shot;
            EXPECT_GE(lit, cases[i].w * cases[i].h * 9 / 10) << cases[i].what << " is drawn, picture " << shot;
        }
        if (!first) first = Texture2D::FromRgba(720, 1280, picture->pixels());
    }
}

// Software drawing keeps the still bottom of the picture in a layer of its own after two still
// frames. The layer must show exactly what drawing every widget shows, and follow any change to
// a widget in it: a colour, a move, a text, one hidden, one put above.
TEST_F(RenderCapture, KeptBottomLayerShowsWhatDrawingEveryWidgetShows)
{
    Texture* ground = Square(0, 0, {0.2f, 0.4f, 0.6f, 1});
    ground->SetDimensions(720, 1280);
    Texture* veil = Square(-100, 100, {1, 0.5f, 0, 0.5f}, 1);
    Texture* mover = Square(100, -100, {0, 1, 0, 1}, 2);
    auto* label = GameObject::Create("Count", m_panel)->AddComponent<Label>();
    label->transform().SetLocalPosition({0, 400, 0});
    label->SetFontSize(80);
    label->SetText("12");
    label->SetDepth(3);
    Texture* top = Square(200, 300, {1, 1, 1, 1}, 4);
    const auto draw = [&](int width = 720) {
        auto picture = ScreenCapture::RenderOffscreen(m_engine, width, 1280);
        return picture ? picture->pixels() : std::vector<uint8_t>{};
    };
    // Another size makes a new canvas, so the next picture is drawn widget by widget.
    const auto fresh = [&] {
        draw(719);
        return draw();
    };
    // Kept scaled or faded copies may differ from a first, direct drawing by a unit or two.
    const auto alike = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3 && std::abs(int(a[i]) - int(b[i])) > 2) return false;
        return true;
    };
    const std::vector<uint8_t> direct = draw();
    ASSERT_FALSE(direct.empty());
    for (int frame = 1; frame < 5; ++frame) EXPECT_TRUE(alike(draw(), direct)) << "still picture " << frame;

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the ground's colour",
         [&] {
             ground->SetColor({0.6f, 0.2f, 0.2f, 1});
         }},
        {"a square moved",
         [&] {
             mover->transform().SetLocalPosition({-250, -300, 0});
         }},
        {"a translucent square hidden", [&] { veil->SetEnabled(false); }},
        {"the top square put under the rest", [&] { top->SetDepth(-1); }},
        {"a new text", [&] { label->SetText("47"); }},
    };
    for (const Change& change : changes) {
        // Drawn four times still first, so the layer holds every widget when the change comes.
        for (int frame = 0; frame < 4; ++frame) draw();
        const std::vector<uint8_t> before = draw();
        change.make();
        std::vector<std::vector<uint8_t>> pictures;
        pictures.reserve(4);
        for (int frame = 0; frame < 4; ++frame) pictures.push_back(draw());
        const std::vector<uint8_t> expected = fresh();
        EXPECT_FALSE(alike(expected, before)) << change.what << " shows";
        for (size_t frame = 0; frame < pictures.size(); ++frame)
            EXPECT_TRUE(alike(pictures[frame], expected)) << change.what << ", picture " << frame;
    }
}

TEST_F(RenderCapture, AFilledPictureShowsItsLeftShareCutNotSqueezed)
{
    // 200 x 100 at the centre: red on its left half, blue on its right.
    Texture* bar = Square(0, 0, Color::White());
    std::vector<uint8_t> halves;
    for (int x = 0; x < 100; ++x)
        halves.insert(halves.end(), {uint8_t(x < 50 ? 255 : 0), 0, uint8_t(x < 50 ? 0 : 255), 255});
    bar->SetTexture(Texture2D::FromRgba(100, 1, std::move(halves)));
    bar->SetDimensions(200, 100);
    struct Case {
        float fill;
        Rgb at20, at45, at70, at95;  // the colours at these percent of the bar's width
    };
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, none{0, 0, 0};
    const Case cases[] = {
        {1, red, red, blue, blue},      {0.75f, red, red, blue, none}, {0.5f, red, red, none, none},
        {0.25f, red, none, none, none}, {0, none, none, none, none},   {-2, none, none, none, none},
        {7, red, red, blue, blue},
    };
    for (const Case& c : cases) {
        bar->SetFillAmount(c.fill);
        // Still frames: software drawing then keeps the picture in a layer, which a new fill
        // must make stale.
        std::shared_ptr<Texture2D> shot;
        for (int still = 0; still < 4; ++still) shot = Shot();
        ASSERT_TRUE(shot);
        const int percents[4] = {20, 45, 70, 95};
        const Rgb expected[4] = {c.at20, c.at45, c.at70, c.at95};
        for (int i = 0; i < 4; ++i) {
            Rgb got = PixelAt(*shot, X(-100 + 2.0f * float(percents[i])), Y(0));
            EXPECT_EQ(std::make_tuple(got.r, got.g, got.b),
                      std::make_tuple(expected[i].r, expected[i].g, expected[i].b))
                << "fill " << c.fill << " at " << percents[i] << "%";
        }
    }
}

TEST_F(RenderCapture, PngRoundTripAndCaptureFile)
{
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    auto tex = Texture2D::FromRgba(2, 2, px);
    ASSERT_TRUE(tex);
    std::vector<uint8_t> png;
    ASSERT_TRUE(tex->EncodePng(png));
    auto back = Texture2D::FromEncoded(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels(), px);
    EXPECT_FALSE(Texture2D::FromRgba(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(Texture2D::FromEncoded({'n', 'o', 't'}));

    Square(0, 0, {1, 1, 0, 1});
    auto path = std::filesystem::temp_directory_path() / "zimbal_render_capture.png";
    ASSERT_TRUE(ScreenCapture::CapturePng(path.string()));
    auto file = Texture2D::LoadFile(path.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), 720);
    Rgb p = PixelAt(*file, X(0), Y(0));
    EXPECT_EQ(p.r + p.g + p.b, 510);
    std::filesystem::remove(path);
    EXPECT_FALSE(ScreenCapture::CapturePng("/nonexistent-folder/x.png"));
}

}  // namespace
