#pragma once
// The UI's sprite sheet: one picture with named rectangles, made at build time by tools/atlas
// (assets ui/atlas.png + ui/atlas.json). Main() loads the current engine's atlas once; a missing
// or damaged atlas is logged and reads as empty (every Find answers nothing). The picture is
// decoded when first asked for; a drawer that has uploaded it may let the decoded pixels go.
#include <array>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace zb {

class Texture2D;
class PngRows;

struct AtlasSprite {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // pixels in the picture, y from the top
    std::array<int, 4> border{};     // nine-slice insets: left, bottom, right, top
    bool hasBorder = false;
    // The alpha every pixel of the rectangle shares, or -1 when they differ (known once the
    // picture has been decoded): 255 is an opaque sprite, drawn without blending. centreAlpha is
    // the same for the middle between the borders of a sliced sprite.
    int alpha = -1;
    int centreAlpha = -1;
    bool opaque() const { return alpha == 255; }
};

// Rows of the picture handed to a drawer that uploads it in bands: rows x width RGBA8 pixels,
// from row y (from the top); good until the next band is asked for.
struct AtlasBand {
    int y = 0, rows = 0;
    const uint8_t* rgba = nullptr;
};

class Atlas {
public:
    static Atlas& Main();

    Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;
    ~Atlas();

    // Reads the JSON layout; false (and logged) when it is not a valid layout.
    bool LoadLayout(std::string_view json, const std::string& source);
    // Loads layout and picture from the files; the picture is read when first asked for.
    bool LoadFiles(const std::string& jsonPath, const std::string& pngPath);

    const AtlasSprite* Find(std::string_view name) const;
    size_t size() const { return m_sprites.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The picture (nothing when it cannot be read). Decoding it also finds each sprite's alpha.
    std::shared_ptr<Texture2D> texture();
    // Starts decoding the picture on a thread of its own, so that a start-up (or a loading
    // screen) does its other work meanwhile; the first texture() waits for the rest. Nothing
    // happens when the picture is decoded, being decoded, or has no file.
    void DecodeInBackground();
    // For a loading screen that counts the picture in its load: whether the picture is still
    // wanted (not decoded yet, and not uploaded and let go by a drawer), and whether a decode
    // begun in the background has finished, so that texture() would not wait.
    bool pictureWanted() const { return !m_textureTried && !m_released; }
    bool decodeFinished() const;
    // Lets go of the decoded picture (16 MB for a 2048 x 2048 sheet) once it has been uploaded;
    // texture() decodes it again if asked later. A picture that could not be read stays unread.
    void ReleasePicture();
    // For a drawer that uploads the picture a band of rows at a time, so that the decoded sheet is
    // never held whole beside the drawer's own copy. BeginBands opens the picture's file: false
    // when it cannot be read in bands (no file, a layout PngRows does not read, a build without
    // it, a size other than the layout's, or a picture decoded or being decoded already); the
    // drawer then takes texture(). NextBand gives the next rows: their count, 0 after the last one
    // (the sprites' alphas are then known, and the picture counts as let go, as after
    // ReleasePicture), -1 when the file turns out damaged (the picture then reads as unreadable).
    bool BeginBands();
    int NextBand(int maxRows, AtlasBand& band);
    bool readingBands() const { return m_bands != nullptr; }
    // Moves whenever a layout or picture file is loaded: an uploaded copy of an older serial is stale.
    uint64_t serial() const { return m_serial; }

private:
    // Whether every pixel of a rectangle has the same alpha, learnt band by band.
    struct AlphaScan {
        int x = 0, y = 0, w = 0, h = 0;
        int first = -1;  // the first pixel's alpha, once seen
        bool shared = true;
        void Feed(const uint8_t* rows, size_t stride, int y0, int count);
        int result() const { return w > 0 && h > 0 && shared ? first : -1; }
    };
    void ScanSpriteAlphas(const uint8_t* rows, int y0, int count);
    void FindSpriteAlphas();
    void FinishSpriteAlphas();

    std::map<std::string, AtlasSprite, std::less<>> m_sprites;
    int m_width = 0, m_height = 0;
    std::string m_pngPath;
    void FinishDecoding();  // waits for a decode begun in the background and drops it

    std::shared_ptr<Texture2D> m_texture;
    bool m_textureTried = false;
    bool m_released = false;               // let go after an upload; a drawer keeps its own copy
    std::future<SDL_Surface*> m_decoding;  // a background decode of m_pngPath
    uint64_t m_serial = 0;
    std::unique_ptr<PngRows> m_bands;     // the picture being read in bands
    std::vector<uint8_t> m_band;          // its last band
    std::vector<AlphaScan> m_alphaScans;  // per sprite in name order: its rectangle, its centre
};

}  // namespace zb
