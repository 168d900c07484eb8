#include "engine/render/Renderer.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/media/FontCache.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/render/PixelBlend.hpp"
#include "engine/ui/Atlas.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Texture.hpp"
#include "engine/ui/UIDrawList.hpp"

namespace zb {

namespace {
// Text unused for this many frames loses its texture (and its layout); a count that changes every
// frame must not pile up thousands of them.
constexpr long long kTextKeepFrames = 10;
constexpr long long kTrimEveryFrames = 8;
// Rows of the sprite sheet read and uploaded at a time: 1 MB of a 2048-pixel-wide sheet.
constexpr int kAtlasBandRows = 128;

SDL_Color ToSdl(Color c)
{
    // Clamped first, so a colour outside 0 to 1 cannot wrap round in the byte; 0.6 gives 153.
    auto ch = [](float v) { return Uint8(std::lround(Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// A see-through white surface, at least 1 x 1 so that empty text still gets one. White rather than
// black under the zero alpha keeps dark fringes from glyph edges when the picture is smoothed. The
// caller frees it; null when SDL cannot make it.
SDL_Surface* NewSurface(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

// One line of text as runs of one colour each.
std::vector<std::vector<LabelRun>> SplitLines(const std::vector<LabelRun>& runs)
{
    // Starts with one line, so even text without runs has a line and RenderText's lines.size() - 1
    // cannot wrap below zero.
    std::vector<std::vector<LabelRun>> lines(1);
    for (const auto& run : runs) {
        size_t start = 0;
        while (true) {
            size_t nl = run.text.find('\n', start);
            // Copied whole, so a run broken over two lines keeps its colour and tinted flag on
            // both.
            LabelRun part = run;
            part.text = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            // An empty piece is dropped but its line stays: "a\n\nb" gives three lines, the middle
            // one without runs, and keeps its blank row.
            if (!part.text.empty()) lines.back().push_back(part);
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    return lines;
}

// The text laid out in a surface: white where the widget's colour applies, run colours elsewhere.
SDL_Surface* RenderText(TTF_Font* font, const std::string& text, Label::Alignment align)
{
    // Two passes: the runs are rendered first, since the widest line must be known before the
    // surface can be made and the lines aligned in it.
    auto lines = SplitLines(Label::ParseMarkup(text));
    std::vector<SDL_Surface*> rendered;
    std::vector<int> widths;
    int widest = 0;
    for (const auto& line : lines) {
        int width = 0;
        for (const auto& run : line) {
            SDL_Color c =
                run.tinted ? ToSdl(Color{run.color.r, run.color.g, run.color.b, 1}) : SDL_Color{255, 255, 255, 255};
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), c);
            // A run that failed to render is kept as null, so that the second pass can walk this
            // flat list in step with the runs.
            rendered.push_back(s);
            if (s) width += s->w;
        }
        widths.push_back(width);
        widest = std::max(widest, width);
    }
    int skip = TTF_FontLineSkip(font);
    // A line skip for each line but the last, which needs the full font height: three lines with
    // height 30 and skip 34 take 30 + 2 * 34 = 98 pixels.
    int height = TTF_FontHeight(font) + int(lines.size() - 1) * skip;
    SDL_Surface* out = NewSurface(widest, height);
    if (!out) {
        // The second pass, which frees the runs as it places them, will not happen.
        // SDL_FreeSurface accepts the null ones.
        for (auto* s : rendered) SDL_FreeSurface(s);
        return nullptr;
    }
    size_t k = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        int x = align == Label::Alignment::Left    ? 0
                : align == Label::Alignment::Right ? widest - widths[li]
                                                   : (widest - widths[li]) / 2;
        for (size_t r = 0; r < lines[li].size(); ++r, ++k) {
            SDL_Surface* s = rendered[k];
            if (!s) continue;
            // Copied without blending: the glyphs' alpha must reach the surface as it is, to be
            // blended once when the text is drawn. Blending here would mix their colour with the
            // white underneath.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, int(li) * skip, s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &dst);
            x += s->w;
            SDL_FreeSurface(s);
        }
    }
    return out;
}
}  // namespace

// Neither the renderer nor the output surface is owned. A renderer whose info cannot be read
// counts as hardware, which leaves out prepared copies, the base layer and direct blending.
Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* output)
    : m_renderer(renderer), m_output(output), m_prepared(renderer)
{
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The SDL renderer must still be alive here: destroying it takes its textures along, and the
// pointers held in these maps would then be dead.
Renderer::~Renderer()
{
    if (m_base) SDL_DestroyTexture(m_base);
    for (auto& [id, e] : m_textures)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [atlas, e] : m_atlases)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : m_text)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

// Called at the end of DrawUI, when no pointer or reference into these maps is in use any longer.
// Pictures go once their Texture2D is gone, however long ago they were drawn; text, layouts and
// prepared copies go by age.
void Renderer::Trim()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_text.begin(); it != m_text.end();) {
        if (m_frame - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_text.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        if (m_frame - it->second.lastUsed > kTextKeepFrames)
            it = m_layouts.erase(it);
        else
            ++it;
    }
    m_prepared.Trim(m_frame);
}

SDL_Texture* Renderer::NewTexture(int w, int h)
{
    // The texture is the caller's to keep and destroy; null after a logged failure.
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        Log::Error(std::string("Renderer: cannot make a texture (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Software drawing samples the nearest pixel whatever the scaling hint says: smoothing there
    // goes through scratch copies of every blended picture.
    if (m_software) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// The texture for a picture, sent to SDL again when the picture's version has moved on. The new
// pixels go into the existing texture, so a picture has to keep its size for as long as it keeps
// its id. Null without a picture or when no texture can be made.
Renderer::TexEntry* Renderer::Upload(const std::shared_ptr<Texture2D>& tex)
{
    if (!tex) return nullptr;
    TexEntry& e = m_textures[tex->uniqueId()];
    if (e.texture && e.version == tex->version()) return &e;
    if (!e.texture) {
        e.texture = NewTexture(tex->width(), tex->height());
        if (!e.texture) {
            // The entry was added by the lookup above; without a texture it must not stay, and the
            // next call tries afresh.
            m_textures.erase(tex->uniqueId());
            return nullptr;
        }
    }
    const std::vector<uint8_t>& px = tex->pixels();
    SDL_UpdateTexture(e.texture, nullptr, px.data(), tex->width() * 4);
    // Prepared copies are looked up by this number, so those made from the old pixels are no
    // longer found and age out.
    e.content = m_nextContent++;
    // The alpha the whole picture shares, or -1 when it varies. Alpha bytes lie at 3, 7, 11 and so
    // on; the loop compares the rest with the first and stops at the first difference. A picture
    // with 255 throughout can then be copied without blending. Needs at least one pixel.
    e.alpha = px[3];
    for (size_t i = 7; i < px.size() && e.alpha >= 0; i += 4)
        if (px[i] != px[3]) e.alpha = -1;
    e.source = tex;
    e.version = tex->version();
    return &e;
}

bool Renderer::UploadAtlasBands(Atlas& atlas, int bands)
{
    AtlasEntry& e = m_atlases[&atlas];
    if (e.complete && e.serial == atlas.serial()) return true;
    if (e.reading && (e.serial != atlas.serial() || !atlas.readingBands())) e.reading = false;  // loaded anew
    if (!e.reading) {
        if (atlas.readingBands()) return true;  // another renderer's reading: this one takes it whole
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
        e.complete = false;
        if (!atlas.BeginBands()) return true;
        e.reading = true;
        e.serial = atlas.serial();
        e.content = m_nextContent++;
        e.texture = NewTexture(atlas.width(), atlas.height());
    }
    for (int i = 0; i < bands; ++i) {
        AtlasBand band;
        const int rows = atlas.NextBand(kAtlasBandRows, band);
        if (rows > 0) {
            const SDL_Rect part{0, band.y, atlas.width(), band.rows};
            if (e.texture) SDL_UpdateTexture(e.texture, &part, band.rgba, atlas.width() * 4);
            continue;
        }
        e.reading = false;
        e.complete = true;
        if (rows < 0 && e.texture) {  // a damaged file draws nothing, as a whole decode would
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        return true;
    }
    return false;
}

Renderer::Source Renderer::AtlasSource(Atlas& atlas)
{
    AtlasEntry& e = m_atlases[&atlas];
    if (!e.complete || e.serial != atlas.serial()) UploadAtlasBands(atlas, std::numeric_limits<int>::max());
    if (!e.complete) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
        e.complete = true;
        e.serial = atlas.serial();
        e.content = m_nextContent++;
        if (auto picture = atlas.texture()) {
            e.texture = NewTexture(picture->width(), picture->height());
            if (e.texture) SDL_UpdateTexture(e.texture, nullptr, picture->pixels().data(), picture->width() * 4);
            // The uploaded copy is all this renderer needs; the decoded sheet is as big again.
            picture.reset();
            atlas.ReleasePicture();
        }
    }
    return {e.texture, atlas.width(), atlas.height(), -1, e.content};
}

const Renderer::LabelLayout& Renderer::LayoutOf(const Label& label)
{
    // The key holds what the measuring depends on, so a label that merely moves or changes colour
    // keeps its layout, and labels that agree in these values share one.
    LayoutKey key{label.text(), label.font(), label.fontSize(), label.width(), label.height(), int(label.overflow())};
    auto [it, fresh] = m_layouts.try_emplace(std::move(key));
    LabelLayout& layout = it->second;
    layout.lastUsed = m_frame;
    if (fresh) {
        layout.fontSize = label.printedFontSize();
        // Measured without the markup, whose tags take no room in the picture. The size is in the
        // label's own units, not in output pixels.
        layout.size = FontCache::Measure(label.font(), layout.fontSize, Label::StripMarkup(label.text()));
    }
    return layout;
}

Renderer::TextEntry* Renderer::FindText(const TextKey& key)
{
    auto it = m_text.find(key);
    if (it == m_text.end()) return nullptr;
    // Finding an entry counts as using it: this is what keeps text on screen from being trimmed.
    it->second.lastUsed = m_frame;
    return &it->second;
}

// Takes over the surface and frees it whether or not a texture comes of it. Callers ask FindText
// first: emplace leaves an existing entry alone, and the new texture would then have no owner. A
// failure is not remembered, so the text is tried again the next time.
Renderer::TextEntry* Renderer::KeepText(TextKey key, SDL_Surface* s)
{
    if (!s) return nullptr;
    TextEntry e;
    e.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    e.w = s->w;
    e.h = s->h;
    e.lastUsed = m_frame;
    e.content = m_nextContent++;
    SDL_FreeSurface(s);
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    if (m_software) SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);  // as every picture drawn in software
    return &m_text.emplace(std::move(key), e).first->second;
}

Renderer::TextEntry* Renderer::TextTexture(const Label& label, int pixelSize)
{
    // The last field is GUI text's wrap width, which is at least 1; with 0 here a label and a GUI
    // text cannot share an entry.
    TextKey key{label.text(), label.font(), pixelSize, int(label.alignment()), 0};
    if (TextEntry* kept = FindText(key)) return kept;
    TTF_Font* font = FontCache::Get(label.font(), pixelSize);
    if (!font) return nullptr;
    return KeepText(std::move(key), RenderText(font, label.text(), label.alignment()));
}

// A world point in output pixels. Cameras give a share of the viewport from 0 to 1; without a
// camera the world's origin is the middle of the virtual screen, so x = 0 gives 0.5. The viewport
// is measured from the bottom and the output from the top: in a 720 pixel high viewport filling
// the output, a share of 0.25 lands at y = 540.
Vector2 Renderer::ToPixels(Vector3 world, const Camera* camera) const
{
    Vector2 vp;
    if (camera) {
        vp = camera->WorldToViewportPoint(world).xy();
    } else {
        vp = {world.x / float(UIRoot::kVirtualWidth) + 0.5f, world.y / float(UIRoot::kVirtualHeight) + 0.5f};
    }
    // Output pixels have their origin at the top left.
    return {m_viewport.x + vp.x * m_viewport.width, float(m_outH) - (m_viewport.y + vp.y * m_viewport.height)};
}

float Renderer::PixelsPerUnit(const Camera* camera) const
{
    // The lower bound keeps the division below from meeting zero. A viewport 720 pixels high and a
    // half height of 5 units give 72 pixels per unit.
    float halfHeight = camera ? std::max(camera->orthographicSize, 1e-3f) : float(UIRoot::kVirtualHeight) * 0.5f;
    return m_viewport.height / (2 * halfHeight);
}

Renderer::PixelMap Renderer::MapOf(const Widget& w, const Camera* camera) const
{
    // The widget's transform is a scale, a turn and a move: three points give the whole map.
    const Transform& t = w.transform();
    Vector3 scale = t.lossyScale();
    float turn = t.eulerZ();
    Vector3 origin = t.TransformPoint(Vector3(0, 0, 0));
    Vector2 wx = RotateDegrees({scale.x, 0}, turn), wy = RotateDegrees({0, scale.y}, turn);
    Vector2 o = ToPixels(origin, camera);
    Vector2 px = ToPixels(Vector3(origin.x + wx.x, origin.y + wx.y, origin.z), camera);
    Vector2 py = ToPixels(Vector3(origin.x + wy.x, origin.y + wy.y, origin.z), camera);
    // The second and third parts are the pixel steps for one local unit along x and y. For an
    // upright widget at 2 pixels per unit they are (2, 0) and (0, -2), as pixels run down.
    return {o, px - o, py - o};
}

void Renderer::Quad(const PixelMap& map, const Source& source, Vector2 lo, Vector2 hi, SDL_FRect src, SDL_Color c)
{
    // Nothing to draw, such as a nine-slice centre squeezed to no width. Mirrored widgets do not
    // end here: their negative scale sits in the map, not in lo and hi.
    if (hi.x <= lo.x || hi.y <= lo.y || src.w <= 0 || src.h <= 0) return;
    // The two alphas multiplied and rounded: 1 with 127 gives 254 / 255 = 0 and is dropped, 1 with
    // 128 gives 1 and is drawn. Pictures of varying alpha (-1) are not judged.
    if (source.alpha >= 0 && (source.alpha * c.a + 127) / 255 == 0)
        return;  // nothing of it shows (a hollow frame's middle)
    SDL_Texture* tex = source.texture;
    constexpr float kSkew = 1e-4f;
    // The limit is in pixels per unit: across 1000 units the slant ignored is under a tenth of a
    // pixel. A half turn also passes and comes out as both flips.
    if (std::fabs(map.ex.y) < kSkew && std::fabs(map.ey.x) < kSkew) {
        // An upright rectangle on screen: copied, mirrored where the widget's scale is negative.
        float x0 = map.origin.x + map.ex.x * lo.x, x1 = map.origin.x + map.ex.x * hi.x;
        float y0 = map.origin.y + map.ey.y * hi.y, y1 = map.origin.y + map.ey.y * lo.y;  // local y runs up
        int flip = SDL_FLIP_NONE;
        if (x1 < x0) {
            std::swap(x0, x1);
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (y1 < y0) {
            std::swap(y0, y1);
            flip |= SDL_FLIP_VERTICAL;
        }
        if (m_software) {
            // The software renderer cuts rectangles to whole pixels edge by edge; rounding both
            // edges here keeps neighbouring slices without gaps or overlaps and covers the pixels
            // whose centres lie inside, as the triangles did.
            x0 = std::floor(x0 + 0.5f);
            // An edge at 10.5 becomes 11 both for the slice that ends there and for the one that
            // begins there.
            x1 = std::floor(x1 + 0.5f);
            y0 = std::floor(y0 + 0.5f);
            y1 = std::floor(y1 + 0.5f);
            // Less than a pixel can round away: 10.6 to 11.4 gives 11 and 11.
            if (x1 <= x0 || y1 <= y0) return;
        }
        SDL_Rect from{int(std::lround(src.x)), int(std::lround(src.y)), 0, 0};
        // The far edge is rounded, not the width, so that neighbouring slices meet in the picture
        // as well: 3.4 plus 2.2 runs from 3 to 6, three pixels. At least one pixel is taken, since
        // an empty source rectangle copies nothing.
        from.w = std::max(1, int(std::lround(src.x + src.w)) - from.x);
        from.h = std::max(1, int(std::lround(src.y + src.h)) - from.y);
        SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
        // After the rounding, so the rectangle noted is the one drawing would cover, and before
        // the texture's state is touched.
        if (m_measuring) {
            NoteDrawn(to);
            return;
        }
        const bool opaque = source.alpha == 255 && c.a == 255;
        if (m_software && flip == SDL_FLIP_NONE) {
            // Fast in software as it is: an untinted copy at its own size, opaque or blended pixel
            // by pixel. Anything else is drawn from a prepared copy (even an opaque picture
            // stretched over the screen copies faster ready-stretched).
            int width = int(to.w), height = int(to.h);
            bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
            bool uniform = source.alpha >= 0;
            // A picture with one see-through alpha is not plain even at its own size: the copy
            // kept without alpha fades faster.
            bool plain = untinted && from.w == width && from.h == height && (opaque || !uniform);
            if (!plain) {
                using Blend = PreparedPictures::Blend;
                Blend blend = opaque ? Blend::None : uniform ? Blend::Faded : Blend::PerPixel;
                // Comes back without a texture when drawing directly is as good or no copy could
                // be made; the code then falls through to the ordinary copy below.
                const PreparedPictures::Prepared prepared =
                    m_prepared.Prepare(source.texture, source.content, from, width, height, c, blend, m_frame);
                if (prepared.texture) {
                    const SDL_Rect at{int(to.x), int(to.y), width, height};
                    // Pixels come just with per-pixel copies, and those already have tint and
                    // alpha worked in, so nothing more is applied here.
                    if (prepared.pixels && m_direct && BlendOverMatchesSdl()) {
                        BlendDirect(prepared.pixels, at);
                        return;
                    }
                    // A faded copy holds no alpha, so the picture's and the tint's are applied
                    // together: 200 and 128 give (25600 + 127) / 255 = 100. The other copies were
                    // made with theirs and must not be faded twice.
                    SDL_SetTextureAlphaMod(prepared.texture,
                                           blend == Blend::Faded ? Uint8((source.alpha * c.a + 127) / 255) : 255);
                    // A scratch texture may be larger than this copy, so its top left part is
                    // named rather than the whole texture.
                    const SDL_Rect part{0, 0, width, height};
                    SDL_RenderCopy(m_renderer, prepared.texture, &part, &at);
                    return;
                }
            }
        }
        // These settings stay with the texture, which other widgets and PreparedPictures::Bake
        // share, so they are set again before each copy.
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(m_renderer, tex, &from, &to);
        else
            SDL_RenderCopyExF(m_renderer, tex, &from, &to, 0.0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    // Turned: two triangles. The vertex colour tints; the texture's own modulation stays off.
    if (m_measuring) {
        // The upright box around the four turned corners: wider than what is drawn, but sure to
        // hold it.
        float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
        for (Vector2 corner : {Vector2{lo.x, lo.y}, Vector2{lo.x, hi.y}, Vector2{hi.x, hi.y}, Vector2{hi.x, lo.y}}) {
            const Vector2 p = map(corner);
            bx0 = std::min(bx0, p.x);
            by0 = std::min(by0, p.y);
            bx1 = std::max(bx1, p.x);
            by1 = std::max(by1, p.y);
        }
        NoteDrawn({bx0, by0, bx1 - bx0, by1 - by0});
        return;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    // Set again, as an opaque upright copy leaves the shared texture without blending.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Vector2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    float u0 = src.x / float(source.w), u1 = (src.x + src.w) / float(source.w);
    float v0 = src.y / float(source.h), v1 = (src.y + src.h) / float(source.h);
    // Texture v runs down the picture, local y runs up.
    Vector2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 p = map(corners[i]);
        v[i].position = {p.x, p.y};
        v[i].color = c;
        v[i].tex_coord = {uvs[i].x, uvs[i].y};
    }
    // The corners run round the rectangle from the lower left, so both triangles share the
    // diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, tex, v, 4, indices, 6);
}

bool Renderer::ApplyClip(const UIDrawItem& item, const Camera* camera)
{
    // Without clipping panels m_repairClip decides alone: null in ordinary drawing, which lifts
    // the clip, or the part of the layer RepairBase is drawing again.
    if (item.clippingPanels.empty()) {
        SDL_RenderSetClipRect(m_renderer, m_repairClip);
        return true;
    }
    // Starts wider than any screen and is narrowed panel by panel, so nested panels leave what
    // they have in common.
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    for (const Panel* p : item.clippingPanels) {
        Vector2 c = p->clipCenter() + p->clipOffset(), half = p->clipSize() * 0.5f;
        // SDL clips to upright rectangles, so a turned panel clips to the box around its four
        // corners.
        float px0 = 1e9f, py0 = 1e9f, px1 = -1e9f, py1 = -1e9f;
        for (Vector2 corner : {Vector2{c.x - half.x, c.y - half.y}, Vector2{c.x + half.x, c.y + half.y},
                               Vector2{c.x - half.x, c.y + half.y}, Vector2{c.x + half.x, c.y - half.y}}) {
            Vector2 s = ToPixels(p->transform().TransformPoint(Vector3(corner)), camera);
            px0 = std::min(px0, s.x);
            py0 = std::min(py0, s.y);
            px1 = std::max(px1, s.x);
            py1 = std::max(py1, s.y);
        }
        x0 = std::max(x0, px0);
        y0 = std::max(y0, py0);
        x1 = std::min(x1, px1);
        y1 = std::min(y1, py1);
    }
    // On false the clip is left as the last widget set it, so the caller must not draw.
    if (x1 <= x0 || y1 <= y0) return false;  // nothing of the widget can show
    // Widened to whole pixels so that partly covered ones still show: 10.3 to 20.2 becomes 10 with
    // a width of 11.
    SDL_Rect r{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1) - std::floor(x0)),
               int(std::ceil(y1) - std::floor(y0))};
    if (m_repairClip && !SDL_IntersectRect(&r, m_repairClip, &r)) return false;
    SDL_RenderSetClipRect(m_renderer, &r);
    return true;
}

void Renderer::DrawSprite(const Sprite& sprite, Color tint, const PixelMap& map)
{
    const AtlasSprite* s = sprite.atlasSprite();
    if (!s) return;
    // Corners 0 and 2 are used as the lower left and upper right, here and in the other widgets'
    // drawing.
    auto corners = sprite.LocalCorners();
    DrawAtlasSprite(*s, sprite.type() == Sprite::Type::Sliced, map, corners[0], corners[2], ToSdl(tint));
}

void Renderer::DrawAtlasSprite(const AtlasSprite& sprite, bool sliced, const PixelMap& map, Vector2 lo, Vector2 hi,
                               SDL_Color c)
{
    const AtlasSprite* s = &sprite;
    // DrawUI and DrawGui clear m_atlas before and after their work, so a reloaded sheet is noticed
    // in the next pass and its source is not held beyond this one.
    if (!m_atlas) {
        // Looked up once a frame, by the first sprite drawn.
        m_atlas = &Atlas::Main();
        m_atlasSource = AtlasSource(*m_atlas);
    }
    if (!m_atlasSource.texture) return;
    Source source = m_atlasSource;
    source.alpha = s->alpha;
    Source centre = source;
    // The middle has an alpha of its own: with 0 there Quad skips that slice, and a hollow frame
    // costs its border alone.
    centre.alpha = s->centreAlpha;
    if (!sliced || !s->hasBorder) {
        Quad(map, source, lo, hi, {float(s->x), float(s->y), float(s->w), float(s->h)}, c);
        return;
    }
    // Nine slices: corners keep their size (shrunk together when the widget is smaller).
    float l = float(s->border[0]), b = float(s->border[1]), r = float(s->border[2]), t = float(s->border[3]);
    float w = hi.x - lo.x, h = hi.y - lo.y;
    // Borders of 20 and 20 in a width of 30 give 30 / 40 = 0.75: both corners become 15 wide, and
    // the centre, with no width left, is dropped by Quad.
    float sx = (l + r) > w && l + r > 0 ? w / (l + r) : 1.0f, sy = (b + t) > h && b + t > 0 ? h / (b + t) : 1.0f;
    float xs[4] = {lo.x, lo.x + l * sx, hi.x - r * sx, hi.x};
    float ys[4] = {lo.y, lo.y + b * sy, hi.y - t * sy, hi.y};
    // Picture columns left to right; picture rows from the top: the bottom border lies at the
    // end of the sprite's rows.
    float us[4] = {float(s->x), float(s->x + s->border[0]), float(s->x + s->w - s->border[2]), float(s->x + s->w)};
    float vs[4] = {float(s->y + s->h), float(s->y + s->h - s->border[1]), float(s->y + s->border[3]), float(s->y)};
    // Column i and row j share their indices between the widget's edges and the picture's. vs
    // falls as j rises, so the slice's top row is vs[j + 1] and its height vs[j] - vs[j + 1].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Quad(map, i == 1 && j == 1 ? centre : source, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]},
                 {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, c);
}

void Renderer::DrawLabel(const Label& label, Color tint, const Camera* camera, const PixelMap& map)
{
    if (label.text().empty()) return;
    const LabelLayout& layout = LayoutOf(label);
    Vector2 size = layout.size;
    if (size.x <= 0 || size.y <= 0) return;
    // Rendered at the output's pixel size so text stays sharp in any window.
    int px = std::clamp(int(std::lround(float(layout.fontSize) * PixelsPerUnit(camera))), 1, 512);
    // The texture is in whole pixels, but the quad below keeps the size measured in label units.
    // Rounding the font's pixel size therefore sharpens the text without moving or resizing it.
    TextEntry* e = TextTexture(label, px);
    if (!e) return;
    auto corners = label.LocalCorners();
    Vector2 lo = corners[0], hi = corners[2];
    // Alignment places the block of text sideways, the pivot up and down: a pivot at the top hangs
    // it from the upper edge, one at the bottom stands it on the lower, others centre it.
    float bx = label.alignment() == Label::Alignment::Left    ? lo.x
               : label.alignment() == Label::Alignment::Right ? hi.x - size.x
                                                              : (lo.x + hi.x - size.x) * 0.5f;
    Vector2 pf = Widget::PivotFraction(label.pivot());
    float by = pf.y >= 1 ? hi.y - size.y : pf.y <= 0 ? lo.y : (lo.y + hi.y - size.y) * 0.5f;
    Vector2 tlo{bx, by}, thi{bx + size.x, by + size.y};
    Vector2 uvLo{0, 0}, uvHi{1, 1};
    // The quad is cut to the widget's box and the picture by the same shares, counted from the
    // top. Text from y = 0 to 100 in a box from 40 to 100 shows the picture's rows from 0 to 0.6.
    if (label.overflow() == Label::Overflow::ClampContent) {
        Vector2 clo{std::max(tlo.x, lo.x), std::max(tlo.y, lo.y)}, chi{std::min(thi.x, hi.x), std::min(thi.y, hi.y)};
        uvLo = {(clo.x - tlo.x) / size.x, (thi.y - chi.y) / size.y};
        uvHi = {(chi.x - tlo.x) / size.x, (thi.y - clo.y) / size.y};
        tlo = clo;
        thi = chi;
    }
    Source source{e->texture, e->w, e->h, -1, e->content};
    SDL_FRect src{uvLo.x * float(e->w), uvLo.y * float(e->h), (uvHi.x - uvLo.x) * float(e->w),
                  (uvHi.y - uvLo.y) * float(e->h)};
    Quad(map, source, tlo, thi, src, ToSdl(tint));
}

// Draws entry index of m_order with the map Survey worked out for it. Also run by Measure, with
// m_measuring set, and into the base layer's texture, so it must not assume that the output is the
// target.
void Renderer::DrawItem(size_t index)
{
    const UIDrawItem& item = *m_order[index].first;
    const Camera* camera = m_order[index].second;
    const PixelMap& map = m_maps[index];
    const Widget& w = *item.widget;
    const Widget::Kind kind = w.kind();
    if (kind == Widget::Kind::Other) return;
    float alpha = w.alpha() * item.panelAlpha;
    if (alpha <= 0) return;
    if (!ApplyClip(item, camera)) return;
    Color tint = w.color();
    // The tint's own alpha gives way to the widget's alpha times its panel's, the same product
    // Signature mixes in.
    tint.a = alpha;
    if (kind == Widget::Kind::Sprite) {
        DrawSprite(static_cast<const Sprite&>(w), tint, map);
    } else if (kind == Widget::Kind::Label) {
        DrawLabel(static_cast<const Label&>(w), tint, camera, map);
    } else {
        // The cast relies on Texture being the one kind left, since Other has returned and the two
        // before have their own branches.
        const auto* t = static_cast<const Texture*>(&w);
        const float fill = t->fillAmount();
        if (fill <= 0) return;
        if (TexEntry* e = Upload(t->texture())) {
            auto c = t->LocalCorners();
            Source source{e->texture, t->texture()->width(), t->texture()->height(), e->alpha, e->content};
            // Filled from the left: the left share of the widget shows the left share of the picture.
            Vector2 hi{c[0].x + (c[2].x - c[0].x) * fill, c[2].y};
            // Widget and picture are cut by the same share, so nothing is stretched: a fill of
            // 0.25 shows the first 50 columns of a picture 200 wide.
            Quad(map, source, c[0], hi, {0, 0, float(source.w) * fill, float(source.h)}, ToSdl(tint));
        }
    }
    // Reached in measuring too: Measure tells from this count whether the widget got past the
    // checks above, then puts it back.
    ++m_lastDrawn;
}

uint64_t Renderer::Signature(const UIDrawItem& item, const Camera* camera, const PixelMap& map) const
{
    // Everything that decides the widget's pixels, mixed in a word at a time. Each step is a
    // one-to-one map of the hash so far, so two lists of words that differ in one word never give
    // the same signature.
    uint64_t h = 0x9E3779B97F4A7C15ull;
    // An exclusive or, a multiplication by an odd number and a rotation can each be undone, which
    // makes the step one-to-one.
    const auto word = [&h](uint64_t v) { h = std::rotl((h ^ v) * 0xFF51AFD7ED558CCDull, 29); };
    const auto mix = [&word](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, bytes += 8) {
            uint64_t v = 0;
            std::memcpy(&v, bytes, 8);
            word(v);
        }
        // The last word holds the count of bytes left over in its low byte and those bytes above
        // it: ten bytes make one full word and a tail of 2 with two bytes. At most seven remain,
        // so they fit. Without the count, text ending in zero bytes would look like shorter text.
        uint64_t tail = size;
        for (size_t i = 0; i < size; ++i) tail |= uint64_t(bytes[i]) << (8 * (i + 1));
        word(tail);
    };
    const auto mixValue = [&word](const auto& v) {
        static_assert(sizeof v <= 8);
        // The bits not covered by a smaller type stay zero, so equal values give equal words.
        // Floats count by their bits: 0 and -0 differ, which costs a redrawing at worst.
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        word(bits);
    };
    const Widget& w = *item.widget;
    // Which widget and which camera, by their addresses.
    mixValue(reinterpret_cast<std::uintptr_t>(&w));
    mixValue(reinterpret_cast<std::uintptr_t>(camera));
    const Widget::Kind kind = w.kind();
    mixValue(kind);
    const Color c = w.color();
    const float alpha = w.alpha() * item.panelAlpha;
    mixValue(c.r);
    mixValue(c.g);
    mixValue(c.b);
    mixValue(alpha);
    mixValue(map.origin.x);
    mixValue(map.origin.y);
    mixValue(map.ex.x);
    mixValue(map.ex.y);
    mixValue(map.ey.x);
    mixValue(map.ey.y);
    const auto corners = w.LocalCorners();
    mixValue(corners[0].x);
    mixValue(corners[0].y);
    mixValue(corners[2].x);
    mixValue(corners[2].y);
    for (const Panel* p : item.clippingPanels) {
        // The clip region's corners where its panel puts them.
        const Vector2 centre = p->clipCenter() + p->clipOffset(), half = p->clipSize() * 0.5f;
        // Three corners are enough, as the panel's transform fixes the fourth.
        for (const Vector2 corner : {centre - half, centre + half, Vector2{centre.x - half.x, centre.y + half.y}}) {
            const Vector3 at = p->transform().TransformPoint(Vector3(corner));
            mixValue(at.x);
            mixValue(at.y);
        }
    }
    if (kind == Widget::Kind::Sprite) {
        const auto& sprite = static_cast<const Sprite&>(w);
        const AtlasSprite* found = sprite.atlasSprite();
        mixValue(reinterpret_cast<std::uintptr_t>(found));  // which sprite of the sheet, by address
        mixValue(sprite.type());
        if (found) {
            mixValue(found->alpha);
            mixValue(found->centreAlpha);
        }
    } else if (kind == Widget::Kind::Label) {
        const auto& label = static_cast<const Label&>(w);
        mix(label.text().data(), label.text().size());
        mixValue(label.text().size());
        mix(label.font().data(), label.font().size());
        mixValue(label.fontSize());
        mixValue(label.alignment());
        mixValue(label.overflow());
        mixValue(label.pivot());
    } else if (kind == Widget::Kind::Texture) {
        const auto& texture = static_cast<const Texture&>(w);
        const std::shared_ptr<Texture2D>& picture = texture.texture();
        // The version changes the signature when new pixels arrive although the widget itself
        // stayed the same. Without a picture both are 0.
        const uint64_t id = picture ? picture->uniqueId() : 0, version = picture ? picture->version() : 0;
        mixValue(id);
        mixValue(version);
        mixValue(texture.fillAmount());
    }
    return h;
}

// Lines up what the frame will show and returns a number for the picture. May be called ahead of
// DrawUI, which then uses this survey instead of making its own. m_order points into the draw
// list's items, so the list must not be rebuilt or its widgets destroyed in between.
uint64_t Renderer::Survey(Engine& engine)
{
    SDL_GetRendererOutputSize(m_renderer, &m_outW, &m_outH);
    m_viewport = UIRoot::ViewportRect(m_outW, m_outH);
    const std::span<const UIDrawItem> items = m_drawList.Rebuild(engine);
    m_order.clear();
    const std::vector<Camera*> cameras = Camera::AllEnabled();
    // Without a camera the widgets are drawn once, with null for the camera, which ToPixels maps
    // through the virtual screen.
    if (cameras.empty()) {
        for (const auto& item : items) m_order.emplace_back(&item, nullptr);
    } else {
        // Camera by camera, so what a later camera shows lies over the earlier ones. A widget
        // shown by two cameras has two entries.
        for (const Camera* cam : cameras)
            for (const auto& item : items)
                if (cam->ShowsLayer(item.widget->gameObject().layer())) m_order.emplace_back(&item, cam);
    }
    // The signatures before these are kept for DrawBase to compare, and the swap reuses the
    // storage. A survey moves this history on even when no drawing follows it.
    std::swap(m_signatures, m_lastSignatures);
    m_signatures.clear();
    m_maps.clear();
    const SDL_Color bg = ToSdl(background);
    // The output's size and the background count too: a resized window or a new background is a
    // new picture even with no widgets.
    uint64_t picture = (uint64_t(uint32_t(m_outW)) << 32 | uint32_t(m_outH)) ^
                       (uint64_t(bg.r) << 16 | uint64_t(bg.g) << 8 | bg.b) * 0x9E3779B97F4A7C15ull;
    for (const auto& [item, camera] : m_order) {
        m_maps.push_back(MapOf(*item->widget, camera));
        m_signatures.push_back(Signature(*item, camera, m_maps.back()));
        // Multiplying after each signature makes the order count, since widgets that overlap look
        // different when swapped.
        picture = (picture ^ m_signatures.back()) * 1099511628211ull;
    }
    m_surveyed = true;
    return picture;
}

void Renderer::DrawUI(Engine& engine)
{
    ++m_frame;
    m_lastDrawn = 0;
    // A survey serves one drawing: the flag is taken down at once, so the next frame looks at the
    // widgets again.
    if (!m_surveyed) Survey(engine);
    m_surveyed = false;
    // Before the first Prepare: until the limits are set they are 0, and no copy would be made.
    m_prepared.FitOutput(m_outW, m_outH);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_atlas = nullptr;
    // The number of widgets the layer has already put on the output. With 0 nothing is there yet,
    // so the output is cleared and drawing starts from the bottom.
    const size_t first = m_software ? DrawBase() : 0;
    if (first == 0) {
        SDL_Color bg = ToSdl(background);
        SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(m_renderer);
    }
    // Set after DrawBase, not before: that draws widgets into the layer's texture, and with
    // m_direct set their pixels would land in the output instead.
    m_direct = DirectOutput();
    for (size_t i = first; i < m_order.size(); ++i) DrawItem(i);
    m_direct = nullptr;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_atlas = nullptr;
    // Caches are looked over every few frames; walking them costs more than what waits a little.
    if (m_frame % kTrimEveryFrames == 0) Trim();
}

size_t Renderer::DrawBase()
{
    // The picture's bottom (the background, the frames, blocks that did not change) is kept in a
    // layer of its own while it stays as it was: one opaque copy of the layer replaces the clear
    // and every widget in it, and only the widgets above are drawn. A widget's signature names
    // everything that decides its pixels; the layer holds the longest run of widgets from the
    // bottom whose signatures match the last frame's, and is made again once a longer run has held
    // for two frames.
    const SDL_Color bg = ToSdl(background);
    const uint32_t frameKey = uint32_t(bg.r) << 16 | uint32_t(bg.g) << 8 | bg.b;
    // Counts the widgets from the bottom that are as they were in the last survey. Stays 0 after a
    // change of background or size, which touches the whole layer.
    size_t still = 0;
    if (frameKey == m_baseKey && m_outW == m_baseW && m_outH == m_baseH)
        while (still < m_signatures.size() && still < m_lastSignatures.size() &&
               m_signatures[still] == m_lastSignatures[still])
            ++still;
    // The run must have the same length twice: while it still grows or shrinks, a layer would be
    // made in one frame and be stale in the next.
    const bool steady = still == m_lastStill;
    m_lastStill = still;
    if (frameKey != m_baseKey || m_outW != m_baseW || m_outH != m_baseH || m_order.size() < m_baseCount)
        m_baseCount = 0;
    if (m_baseCount > still) {
        // Widgets of the layer changed (a block that pops when it is hit): a few are drawn again
        // into it where they were and are; more, and the layer is stale.
        std::vector<size_t>& changed = m_changed;
        changed.clear();
        // Compared with what the layer holds, not with the last survey, so just the widgets whose
        // pixels in the layer are out of date are drawn again.
        for (size_t i = 0; i < m_baseCount; ++i)
            if (m_signatures[i] != m_baseSignatures[i]) changed.push_back(i);
        if (!changed.empty() && !RepairBase(changed)) m_baseCount = 0;
    }
    constexpr size_t kWorthMaking = 8;  // widgets more than the kept layer holds
    // A layer of 20 widgets is kept while the run is up to 27 long and made again at 28, as a few
    // more widgets cost less to draw than a new layer.
    if (steady && still > 0 && (m_baseCount == 0 || still >= m_baseCount + kWorthMaking)) MakeBase(still);
    m_baseKey = frameKey;
    m_baseW = m_outW;
    m_baseH = m_outH;
    if (m_baseCount == 0) return 0;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_Surface* direct = DirectOutput();
    if (direct && m_basePixels.size() == size_t(m_outW) * size_t(m_outH)) {
        // Row by row into the output: SDL's copy of a whole picture bypasses the caches, and every
        // ball drawn over it would then wait for memory.
        SDL_RenderFlush(m_renderer);
        // One row at a time because the surface's pitch may be longer than a row of pixels. SDL's
        // queued work is flushed first, or it would land on top of the layer.
        for (int y = 0; y < m_outH; ++y)
            std::memcpy(static_cast<uint8_t*>(direct->pixels) + ptrdiff_t(y) * direct->pitch,
                        m_basePixels.data() + ptrdiff_t(y) * m_outW, size_t(m_outW) * 4);
    } else {
        const SDL_Rect all{0, 0, m_outW, m_outH};
        SDL_RenderCopy(m_renderer, m_base, &all, &all);
    }
    // The layer's widgets count as drawn although one copy stood for them.
    m_lastDrawn += m_baseDrawn;
    return m_baseCount;
}

void Renderer::NoteDrawn(const SDL_FRect& r)
{
    // The first rectangle is taken as it is; joined to an empty one it would stretch to the corner
    // at 0, 0. After that, (10, 10) and (20, 12), both 5 x 5, make (10, 10) with 15 x 7.
    if (!m_measuredAny) {
        m_measured = r;
        m_measuredAny = true;
        return;
    }
    const float x1 = std::max(m_measured.x + m_measured.w, r.x + r.w),
                y1 = std::max(m_measured.y + m_measured.h, r.y + r.h);
    m_measured.x = std::min(m_measured.x, r.x);
    m_measured.y = std::min(m_measured.y, r.y);
    m_measured.w = x1 - m_measured.x;
    m_measured.h = y1 - m_measured.y;
}

// Where the widget would draw, found by running DrawItem with Quad noting rectangles instead of
// drawing. Clipping panels do not narrow the result, so it may be larger than what shows. The
// renderer's clip is changed on the way, and callers set it again.
SDL_Rect Renderer::Measure(size_t index, bool& drawn)
{
    const size_t drawnBefore = m_lastDrawn;
    m_measuring = true;
    m_measuredAny = false;
    DrawItem(index);
    m_measuring = false;
    drawn = m_lastDrawn != drawnBefore;
    m_lastDrawn = drawnBefore;
    // Nothing noted, yet drawn may be true, as for a sprite whose slices are invisible throughout.
    if (!m_measuredAny) return {};
    // A pixel more on every side: the software renderer's rounding of edges stays inside.
    const int x0 = int(std::floor(m_measured.x)) - 1, y0 = int(std::floor(m_measured.y)) - 1;
    const int x1 = int(std::ceil(m_measured.x + m_measured.w)) + 1,
              y1 = int(std::ceil(m_measured.y + m_measured.h)) + 1;
    const SDL_Rect all{0, 0, m_outW, m_outH}, wanted{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect r{};
    // Cut to the output, so the rectangle can be used to read pixels back; a widget wholly outside
    // gives an empty one.
    return SDL_IntersectRect(&all, &wanted, &r) ? r : SDL_Rect{};
}

// Brings the layer up to date for the widgets listed. On false the caller must give the layer up,
// as its records or pixels may no longer agree.
bool Renderer::RepairBase(const std::vector<size_t>& changed)
{
    constexpr size_t kMostChanged = 16;
    if (changed.size() > kMostChanged || !m_base) return false;
    // Where each changed widget was and is: the parts of the layer to draw again.
    std::vector<SDL_Rect>& dirty = m_dirty;
    dirty.clear();
    long long area = 0;
    std::vector<SDL_Rect>& now = m_nowBounds;
    now.assign(changed.size(), SDL_Rect{});
    std::vector<uint8_t>& shown = m_nowShown;
    shown.assign(changed.size(), 0);
    for (size_t k = 0; k < changed.size(); ++k) {
        bool drawn = false;
        now[k] = Measure(changed[k], drawn);
        shown[k] = drawn;
        // The old place has to be cleared of the widget and the new one painted; for a widget that
        // stays put the two overlap and both count towards the area.
        for (const SDL_Rect& r : {m_baseBounds[changed[k]], now[k]}) {
            if (SDL_RectEmpty(&r)) continue;
            dirty.push_back(r);
            area += (long long)r.w * r.h;
        }
    }
    // Drawing a third of the picture again costs about what making the layer anew does.
    if (area * 3 > (long long)m_outW * m_outH) return false;
    // The records change before the drawing, as the loop below picks the widgets to draw by their
    // new bounds.
    for (size_t k = 0; k < changed.size(); ++k) {
        m_baseBounds[changed[k]] = now[k];
        m_baseDrawn = m_baseDrawn - m_baseShown[changed[k]] + shown[k];
        m_baseShown[changed[k]] = shown[k];
        m_baseSignatures[changed[k]] = m_signatures[changed[k]];
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, m_base) != 0) return false;
    const SDL_Color bg = ToSdl(background);
    const size_t drawnBefore = m_lastDrawn;
    for (const SDL_Rect& r : dirty) {
        m_repairClip = &r;
        SDL_RenderSetClipRect(m_renderer, &r);
        // The background replaces the old pixels, so what is drawn next blends over a fresh
        // ground, even where two dirty parts overlap.
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(m_renderer, &r);
        // Unchanged widgets that touch the part are drawn again too, since the fill wiped them
        // out. Going from the bottom up keeps who covers whom, and m_repairClip keeps them inside
        // the part.
        for (size_t i = 0; i < m_baseCount; ++i)
            if (SDL_HasIntersection(&m_baseBounds[i], &r)) DrawItem(i);
        m_repairClip = nullptr;
    }
    m_lastDrawn = drawnBefore;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    bool read = true;
    // The copy at hand is refreshed in the same places, while the layer is still the target that
    // SDL reads from. A part at (10, 2) in a picture 405 wide starts at pixel 2 * 405 + 10 = 820.
    if (m_basePixels.size() == size_t(m_outW) * size_t(m_outH))
        for (const SDL_Rect& r : dirty)
            read = read && SDL_RenderReadPixels(m_renderer, &r, m_output->format->format,
                                                m_basePixels.data() + ptrdiff_t(r.y) * m_outW + r.x, m_outW * 4) == 0;
    // Without its pixels the layer still works: DrawBase copies the texture instead.
    if (!read) m_basePixels.clear();
    SDL_SetRenderTarget(m_renderer, previous);
    return true;
}

void Renderer::MakeBase(size_t count)
{
    // No layer until the last line: the early returns below leave DrawBase to draw everything
    // itself.
    m_baseCount = 0;
    if (!m_base || m_baseTextureW != m_outW || m_baseTextureH != m_outH) {
        if (m_base) SDL_DestroyTexture(m_base);
        // The output's own format, so that blending into the layer gives the pixels blending into
        // the output would.
        SDL_Window* window = SDL_RenderGetWindow(m_renderer);
        Uint32 format = SDL_PIXELFORMAT_RGBA32;
        if (window && SDL_GetWindowPixelFormat(window) != SDL_PIXELFORMAT_UNKNOWN)
            format = SDL_GetWindowPixelFormat(window);
        m_base = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, m_outW, m_outH);
        m_baseTextureW = m_base ? m_outW : 0;
        m_baseTextureH = m_base ? m_outH : 0;
        if (!m_base) return;
        // The layer is opaque and replaces the output when copied, so it needs no blending.
        SDL_SetTextureBlendMode(m_base, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, m_base) != 0) return;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(m_renderer);
    const size_t drawnBefore = m_lastDrawn;
    m_baseBounds.resize(count);
    m_baseShown.resize(count);
    for (size_t i = 0; i < count; ++i) {
        bool shown = false;
        // Bounds and visibility are noted beside the drawing because RepairBase needs to know
        // where a widget was after it has changed.
        m_baseBounds[i] = Measure(i, shown);
        m_baseShown[i] = shown;
        DrawItem(i);
    }
    m_baseSignatures.assign(m_signatures.begin(), m_signatures.begin() + ptrdiff_t(count));
    // The count to add in frames that use the layer. m_lastDrawn itself goes back, as DrawBase
    // adds this number when it copies the layer.
    m_baseDrawn = m_lastDrawn - drawnBefore;
    m_lastDrawn = drawnBefore;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Kept at hand too when it can be copied into the output's pixels directly.
    m_basePixels.clear();
    // Read back while the layer is still the render target, in the output's format, so that rows
    // can be copied over unchanged.
    if (m_output && CanBlendInto(m_output) && m_output->w == m_outW && m_output->h == m_outH) {
        m_basePixels.resize(size_t(m_outW) * size_t(m_outH));
        if (SDL_RenderReadPixels(m_renderer, nullptr, m_output->format->format, m_basePixels.data(), m_outW * 4) != 0)
            m_basePixels.clear();
    }
    SDL_SetRenderTarget(m_renderer, previous);
    m_baseCount = count;
}

// The output surface when its pixels may be written directly, else null. With another render
// target the drawing belongs there, and with a scale or another size the coordinates would not be
// surface pixels.
SDL_Surface* Renderer::DirectOutput() const
{
    if (!m_software || !m_output || SDL_GetRenderTarget(m_renderer) || !CanBlendInto(m_output)) return nullptr;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w != m_output->w || h != m_output->h) return nullptr;
    return m_output;
}

// Takes a rectangle relative to the viewport and leaves the visible part in surface pixels, with
// the columns and rows cut off at the left and top in skipped. At x = -5 with a width of 20 and
// the viewport at 0, it becomes 0 and 15 with 5 skipped. False when nothing shows. Needs m_direct.
bool Renderer::CutToOutput(SDL_Rect& at, SDL_Point& skipped) const
{
    // As the software renderer cuts: the viewport moves the rectangle and bounds the clip
    // rectangle, which bounds what is drawn, and so do the surface's edges.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(m_renderer, &viewport);
    SDL_Rect bounds = viewport;
    if (SDL_RenderIsClipEnabled(m_renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(m_renderer, &clip);
        // SDL gives the clip rectangle relative to the viewport; the surface needs it from its own
        // corner.
        clip.x += viewport.x;
        clip.y += viewport.y;
        if (!SDL_IntersectRect(&viewport, &clip, &bounds)) return false;
    }
    const SDL_Rect surface{0, 0, m_direct->w, m_direct->h};
    if (!SDL_IntersectRect(&bounds, &surface, &bounds)) return false;
    const SDL_Rect wanted{at.x + viewport.x, at.y + viewport.y, at.w, at.h};
    if (!SDL_IntersectRect(&wanted, &bounds, &at)) return false;
    skipped = {at.x - wanted.x, at.y - wanted.y};
    return true;
}

void Renderer::BlendDirect(const std::uint32_t* pixels, SDL_Rect at)
{
    // Taken before the cut: the source's rows keep the full width however little of them is drawn.
    const int stride = at.w;
    SDL_Point skipped{};
    if (!CutToOutput(at, skipped)) return;
    // What SDL still holds of this frame lands first.
    SDL_RenderFlush(m_renderer);
    // The pitch is in bytes and the blend counts in pixels; CanBlendInto has made sure that it
    // divides by 4.
    auto* row = static_cast<std::uint32_t*>(m_direct->pixels) + std::ptrdiff_t(at.y) * (m_direct->pitch / 4) + at.x;
    BlendOver(pixels + std::ptrdiff_t(skipped.y) * stride + skipped.x, std::size_t(stride), row,
              std::size_t(m_direct->pitch / 4), at.w, at.h);
}

// True when the fill is dealt with, even if the cut left nothing of it; false hands it to SDL.
// Alphas of 0 and 255 go to SDL because BlendFill is made for those in between.
bool Renderer::FillDirect(SDL_FRect r, SDL_Color c)
{
    if (!m_direct || c.a == 0 || c.a == 255) return false;
    // The software renderer's own rounding of the rectangle: towards zero, at least a pixel.
    SDL_Rect at{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)};
    SDL_Point skipped{};
    if (CutToOutput(at, skipped)) {
        SDL_RenderFlush(m_renderer);
        auto* row = static_cast<std::uint32_t*>(m_direct->pixels) + std::ptrdiff_t(at.y) * (m_direct->pitch / 4) + at.x;
        BlendFill(row, std::size_t(m_direct->pitch / 4), at.w, at.h, c);
    }
    return true;
}

void Renderer::FillRect(SDL_FRect r, Color c)
{
    SDL_Color s = ToSdl(c);
    if (FillDirect(r, s)) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(m_renderer, &r);
}

Renderer::TextEntry* Renderer::GuiTextTexture(const std::string& text, const std::string& fontName, int pixelSize,
                                              int wrapWidth)
{
    // Texts in Hangul (the developer menu's) take the font that has it, unless a font is named.
    const std::string name = !fontName.empty()                                       ? fontName
                             : FontCache::HasGlyphs("main_regular", pixelSize, text) ? "main_regular"
                                                                                     : "hangul";
    TextKey key{text, name, pixelSize, 0, wrapWidth};
    if (TextEntry* kept = FindText(key)) return kept;
    TTF_Font* font = FontCache::Get(name, pixelSize);
    // Kept under the name chosen above even when another font has to step in, so the search is not
    // repeated while the text is in use.
    if (!font) font = FontCache::Get("main_regular", pixelSize);
    if (!font) font = FontCache::Get("main", pixelSize);
    if (!font) return nullptr;
    // Long texts wrap at the rectangle's width, and '\n' breaks lines.
    return KeepText(std::move(key), TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                   Uint32(std::max(1, wrapWidth))));
}

void Renderer::GuiText(const GuiCommand& c, SDL_FRect r, TextAlign align)
{
    if (c.text.empty()) return;
    float scale = m_viewport.height / float(UIRoot::kVirtualHeight);
    // Font sizes are in virtual screen units; the size is rounded to whole pixels and held between
    // 1 and 512.
    int px = std::clamp(int(std::lround(float(c.fontSize) * scale)), 1, 512);
    TextEntry* e = GuiTextTexture(c.text, c.font, px, int(std::max(1.0f, r.w)));
    if (!e) return;
    float w = float(e->w), h = float(e->h);
    // In a rectangle at x = 10 and 200 wide, text 80 wide starts at 10 on the left, 130 on the
    // right and 70 centred.
    float x = align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
    // Labels read from the top of their rectangle; boxes and buttons centre their text.
    float y = c.kind == GuiCommand::Kind::Label ? r.y : r.y + (r.h - h) * 0.5f;
    SDL_FRect dst{x, y, w, h};
    // Text taller than its rectangle, or a word too long to wrap, is cut at the edges instead of
    // running into its neighbours.
    SDL_Rect clip{int(r.x), int(r.y), int(std::ceil(r.w)), int(std::ceil(r.h))};
    SDL_Color tint = ToSdl(c.color);
    SDL_SetTextureColorMod(e->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(e->texture, tint.a);
    SDL_RenderSetClipRect(m_renderer, &clip);
    SDL_RenderCopyF(m_renderer, e->texture, nullptr, &dst);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, 255);
}

void Renderer::GuiSprite(const std::string& name, SDL_FRect r, Color tint)
{
    const AtlasSprite* s = Atlas::Main().Find(name);
    if (!s) return;
    // GUI rectangles run down from their top left; the sprite's local space runs up from the
    // rectangle's lower left in GUI units, so nine-slice borders scale with the screen as the UI's do.
    const float scale = m_viewport.height / float(UIRoot::kVirtualHeight);
    // Guards the divisions below, when the output has no height.
    if (scale <= 0) return;
    PixelMap map{{r.x, r.y + r.h}, {scale, 0}, {0, -scale}};
    // At a scale of 0.5 a rectangle of 100 x 50 pixels is 200 x 100 units, and a border of 20
    // units covers 10 pixels. Sliced is asked for throughout; a sprite without a border is still
    // drawn in one piece.
    DrawAtlasSprite(*s, true, map, {0, 0}, {r.w / scale, r.h / scale}, ToSdl(tint));
}

void Renderer::DrawGui(const std::vector<GuiCommand>& commands)
{
    if (commands.empty()) return;
    SDL_GetRendererOutputSize(m_renderer, &m_outW, &m_outH);
    m_viewport = UIRoot::ViewportRect(m_outW, m_outH);
    float scale = m_viewport.height / float(UIRoot::kVirtualHeight);
    // The gap above the viewport, which is measured from the bottom: an output 800 high with a
    // viewport 720 high at 40 leaves 40 at the top.
    float top = float(m_outH) - (m_viewport.y + m_viewport.height);
    m_atlas = nullptr;
    m_direct = DirectOutput();
    for (const auto& c : commands) {
        SDL_FRect r{m_viewport.x + c.rect.x * scale, top + c.rect.y * scale, c.rect.width * scale,
                    c.rect.height * scale};
        switch (c.kind) {
            case GuiCommand::Kind::Box:
                FillRect(r, {0, 0, 0, 0.6f});
                // The title goes into a strip at the top, 1.4 times the font size high or the
                // box's height if that is less: size 20 at a scale of 0.5 gives 14 pixels.
                GuiText(c, {r.x, r.y, r.w, std::min(r.h, float(c.fontSize) * 1.4f * scale)}, TextAlign::Center);
                break;
            case GuiCommand::Kind::Button:
                if (c.sprite.empty()) {
                    FillRect(r, c.hot ? Color{0.45f, 0.45f, 0.5f, 0.9f} : Color{0.25f, 0.25f, 0.3f, 0.85f});
                    // An edge, so that plain buttons stacked without a gap still read as separate buttons.
                    SDL_SetRenderDrawColor(m_renderer, 150, 150, 165, 230);
                    SDL_RenderDrawRectF(m_renderer, &r);
                } else {
                    GuiSprite(c.sprite, r, c.hot ? Color{0.8f, 0.8f, 0.8f, 1} : Color::White());
                }
                GuiText(c, r, TextAlign::Center);
                break;
            case GuiCommand::Kind::Label:
                GuiText(c, r, c.align);
                break;
            case GuiCommand::Kind::Fill:
                FillRect(r, c.color);
                break;
            case GuiCommand::Kind::Sprite:
                GuiSprite(c.sprite, r, c.color);
                break;
        }
    }
    // Taken back so that the next frame's DrawBase draws into its layer and not into the output.
    m_direct = nullptr;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_atlas = nullptr;
}

}  // namespace zb
