#pragma once
// Draws the UI into an SDL_Renderer: every enabled camera in order of depth shows the widgets
// of its layers, in the order of UIDrawList (panels by depth, widgets by depth), through the
// panels' clip regions, with colour tint and the alphas of the panels above. Sprites come from
// the UI atlas (sliced ones keep their borders), textures are uploaded once per version, and
// label text is rendered with SDL_ttf into textures cached per (text, font, pixel size). The
// same code serves the window and headless screenshots (a software renderer on a surface).
// Quads that stay upright rectangles on screen are copied as rectangles (SDL's fast path, above
// all in software); turned ones go through triangle geometry. Atlas sprites and pictures without
// a see-through pixel, drawn at full alpha, are copied without blending.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/PreparedPictures.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "engine/ui/UIRoot.hpp"

namespace zb {

class Atlas;
struct AtlasSprite;
class Engine;
class Camera;
class Texture2D;
class Label;
class Sprite;
class Widget;

class Renderer {
public:
    // The renderer stays the caller's; it must outlive this object. output is the surface a
    // software renderer was made on (SDL_CreateSoftwareRenderer), when there is one: small
    // pictures are then blended straight into its pixels (as SDL would blend them), not through
    // one SDL copy each.
    explicit Renderer(SDL_Renderer* renderer, SDL_Surface* output = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears to the background colour and draws the UI (no GUI commands).
    void DrawUI(Engine& engine);
    // What the UI would draw now, as one number: the same number means the same picture (same
    // widgets, places, colours, sprites, texts, clips, output size). The DrawUI that follows uses
    // the survey instead of making its own; a window rests on it when nothing changed.
    uint64_t Survey(Engine& engine);
    // Uploads up to bands more bands of rows of the sprite sheet, read from its file as they go,
    // so that the whole decoded sheet is never held beside the uploaded copy (a loading screen
    // spreads them over its frames). True once the uploaded copy is whole, or when the sheet
    // cannot be read in bands: the first draw then uploads it whole.
    bool UploadAtlasBands(Atlas& atlas, int bands);
    // Draws immediate-mode GUI commands on top.
    void DrawGui(const std::vector<GuiCommand>& commands);
    // Forgets GPU copies of textures whose pictures are gone and text not drawn for a while.
    void Trim();

    SDL_Renderer* sdl() const { return m_renderer; }
    Color background = Color::Black();
    size_t cachedTextCount() const { return m_text.size(); }
    // Widgets drawn by the last DrawUI (for tests and the frame statistics).
    size_t lastDrawnWidgets() const { return m_lastDrawn; }

private:
    struct TexEntry {
        std::weak_ptr<Texture2D> source;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        uint64_t content = 0;
        int alpha = -1;  // the alpha all pixels of the picture share, or -1
    };
    struct AtlasEntry {
        SDL_Texture* texture = nullptr;
        bool complete = false;  // every row uploaded (or the sheet found unreadable)
        bool reading = false;   // this renderer is reading the sheet's bands
        uint64_t serial = 0;
        uint64_t content = 0;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long lastUsed = 0;
        uint64_t content = 0;
    };
    // text, font, pixel size, alignment, wrap width in pixels (0: not wrapped)
    using TextKey = std::tuple<std::string, std::string, int, int, int>;
    // Where a label's text sits: the font size it is printed at and the text's size in UI units.
    // Shrinking a text to fit measures it at every size down from its own, so this is kept.
    struct LabelLayout {
        int fontSize = 0;
        Vector2 size;
        long long lastUsed = 0;
    };
    using LayoutKey =
        std::tuple<std::string, std::string, int, int, int, int>;  // text, font, size, width, height, overflow
    // A picture to draw from: its texture, its size in pixels and whether it has no see-through pixel.
    struct Source {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int alpha = -1;        // the alpha all pixels of the rectangle drawn share (255: opaque), or -1
        uint64_t content = 0;  // names what the texture holds; moves when it is filled anew
    };
    // Where a widget's local points land in output pixels: origin + x * ex + y * ey.
    struct PixelMap {
        Vector2 origin, ex, ey;
        Vector2 operator()(Vector2 local) const { return origin + ex * local.x + ey * local.y; }
    };

    SDL_Texture* NewTexture(int w, int h);
    TexEntry* Upload(const std::shared_ptr<Texture2D>& tex);
    Source AtlasSource(Atlas& atlas);
    // A kept text picture (marked used this frame), or nullptr; KeepText makes one from a rendered
    // surface, which it frees.
    TextEntry* FindText(const TextKey& key);
    TextEntry* KeepText(TextKey key, SDL_Surface* rendered);
    TextEntry* TextTexture(const Label& label, int pixelSize);
    const LabelLayout& LayoutOf(const Label& label);
    // The frame's widget at index of m_order, with the pixel map the survey found for it.
    void DrawItem(size_t index);
    // Software drawing's kept bottom layer: DrawBase copies it (made again when worth it) and
    // returns how many of this frame's widgets it holds; 0 when none.
    uint64_t Signature(const UIDrawItem& item, const Camera* camera, const PixelMap& map) const;
    size_t DrawBase();
    void MakeBase(size_t count);
    // Draws the layer's changed widgets (indices of m_order) again where they were and where they
    // are now, with everything of the layer under and over them there; false when that is not
    // worth it (the layer is then made anew or dropped).
    bool RepairBase(const std::vector<size_t>& changed);
    // Where the widget would draw now, in output pixels (empty when nothing shows), and whether
    // it would draw at all; nothing is drawn.
    SDL_Rect Measure(size_t index, bool& drawn);
    // Notes a rectangle a widget draws into while a widget is measured.
    void NoteDrawn(const SDL_FRect& r);
    void DrawSprite(const Sprite& sprite, Color tint, const PixelMap& map);
    // An atlas sprite between local corners lo and hi of a pixel map, nine-sliced when asked and
    // the sprite has borders.
    void DrawAtlasSprite(const AtlasSprite& sprite, bool sliced, const PixelMap& map, Vector2 lo, Vector2 hi,
                         SDL_Color tint);
    void DrawLabel(const Label& label, Color tint, const Camera* camera, const PixelMap& map);
    // A textured quad between local corners lo and hi of the widget, showing the source's pixel
    // rectangle src (x, y from the top left of the picture, sizes in pixels).
    void Quad(const PixelMap& map, const Source& source, Vector2 lo, Vector2 hi, SDL_FRect src, SDL_Color tint);
    PixelMap MapOf(const Widget& w, const Camera* camera) const;
    Vector2 ToPixels(Vector3 world, const Camera* camera) const;
    float PixelsPerUnit(const Camera* camera) const;
    bool ApplyClip(const UIDrawItem& item, const Camera* camera);
    void FillRect(SDL_FRect r, Color c);
    // The output's pixels when pictures can be blended into them directly now (drawing into the
    // output, not into a kept layer, at SDL's own scale); nullptr otherwise.
    SDL_Surface* DirectOutput() const;
    // Where the software renderer would put the rectangle at on the output: cut to its clip
    // rectangle and the output's edges. False when nothing of it shows.
    bool CutToOutput(SDL_Rect& at, SDL_Point& skipped) const;
    // A prepared picture's pixels (width to a row) blended over the output at at.
    void BlendDirect(const std::uint32_t* pixels, SDL_Rect at);
    // A blended fill of the output, as the software renderer makes it; false when it cannot.
    bool FillDirect(SDL_FRect r, SDL_Color c);
    // The GUI pass's texts are kept like the labels' so an overlay shown for many frames (the
    // banner advert) renders its text once.
    TextEntry* GuiTextTexture(const std::string& text, const std::string& font, int pixelSize, int wrapWidth);
    // The command's text in its colour and font, placed in the output rectangle r.
    void GuiText(const GuiCommand& c, SDL_FRect r, TextAlign align);
    void GuiSprite(const std::string& name, SDL_FRect r, Color tint);

    SDL_Renderer* m_renderer;
    SDL_Surface* m_output = nullptr;  // the software renderer's own surface, when the caller gave it
    SDL_Surface* m_direct = nullptr;  // DirectOutput() for the pass being drawn
    int m_outW = 0, m_outH = 0;
    ScreenRect m_viewport;
    bool m_software = false;  // SDL's software renderer: pixel-exact rectangles, nearest sampling
    std::map<uint64_t, TexEntry> m_textures;
    std::map<const Atlas*, AtlasEntry> m_atlases;
    Atlas* m_atlas = nullptr;  // the atlas of the frame being drawn
    Source m_atlasSource;
    std::map<TextKey, TextEntry> m_text;
    std::map<LayoutKey, LabelLayout> m_layouts;
    UIDrawList m_drawList;                                             // rebuilt every frame in the same lists
    std::vector<std::pair<const UIDrawItem*, const Camera*>> m_order;  // this frame's widgets, in order
    std::vector<PixelMap> m_maps;  // where each of them lands, found once by the survey
    std::vector<uint64_t> m_signatures, m_lastSignatures;
    size_t m_lastStill = 0;
    bool m_surveyed = false;  // Survey ran for the coming DrawUI
    SDL_Texture* m_base = nullptr;
    std::vector<uint32_t> m_basePixels;      // the layer's pixels, when it is copied into the output directly
    std::vector<uint64_t> m_baseSignatures;  // of the widgets the layer holds, as it holds them
    std::vector<SDL_Rect> m_baseBounds;      // where each of them drew into it
    std::vector<uint8_t> m_baseShown;        // whether each drew at all
    bool m_measuring = false;                // Quad notes where it would draw and draws nothing
    SDL_FRect m_measured{};
    bool m_measuredAny = false;
    const SDL_Rect* m_repairClip = nullptr;  // the part of the layer being drawn again
    std::vector<size_t> m_changed;           // RepairBase's lists, kept from frame to frame
    std::vector<SDL_Rect> m_dirty, m_nowBounds;
    std::vector<uint8_t> m_nowShown;
    int m_baseTextureW = 0, m_baseTextureH = 0;
    size_t m_baseCount = 0;  // widgets the layer holds; 0: no layer
    size_t m_baseDrawn = 0;  // of which drawn (a hidden one is skipped)
    uint32_t m_baseKey = 0;  // the background colour it was made on
    int m_baseW = 0, m_baseH = 0;
    PreparedPictures m_prepared;  // scaled and tinted copies for the software renderer
    uint64_t m_nextContent = 1;
    long long m_frame = 0;
    size_t m_lastDrawn = 0;
};

}  // namespace zb
