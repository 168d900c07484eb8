#include "engine/ui/Atlas.hpp"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StartupMarks.hpp"
#include "engine/media/PngRows.hpp"
#include "engine/media/Texture2D.hpp"

namespace zb {

namespace {
// Atlases by assets folder: tests run several engines, possibly over different folders.
std::map<std::string, std::unique_ptr<Atlas>>& Atlases()
{
    static std::map<std::string, std::unique_ptr<Atlas>> atlases;
    return atlases;
}

// False for a missing, non-integer or out-of-range value, with `out` untouched. The range is
// checked on the wide value, before it is narrowed to int.
bool ReadInt(const nlohmann::json& obj, const char* key, int lo, int hi, int& out)
{
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return false;
    long long v = it->get<long long>();
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
}
}  // namespace

Atlas& Atlas::Main()
{
    Engine* engine = Engine::CurrentOrNull();
    static const std::string none;
    const std::string& dir = engine ? engine->assetsPath() : none;
    // Every sprite drawn asks, every frame: the last answer is kept. Atlases are never dropped,
    // so the kept one stays good for its folder.
    static std::string lastDir;
    static Atlas* last = nullptr;
    if (last && dir == lastDir) return *last;
    auto& slot = Atlases()[dir];
    if (!slot) {
        // The slot stays filled even if loading fails, so a missing layout is logged once per
        // folder and not for every sprite drawn.
        slot = std::make_unique<Atlas>();
        slot->LoadFiles(dir + "/ui/atlas.json", dir + "/ui/atlas.png");
    }
    lastDir = dir;
    last = slot.get();
    return *slot;
}

bool Atlas::LoadFiles(const std::string& jsonPath, const std::string& pngPath)
{
    FinishDecoding();  // of the old picture
    m_bands.reset();
    ++m_serial;
    m_pngPath = pngPath;
    m_texture.reset();
    m_textureTried = m_released = false;
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        Log::Error("Atlas: cannot read " + jsonPath);
        m_sprites.clear();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadLayout(text.str(), jsonPath);
}

bool Atlas::LoadLayout(std::string_view json, const std::string& source)
{
    FinishDecoding();  // the new layout may name another size
    m_bands.reset();
    ++m_serial;
    m_sprites.clear();
    m_width = m_height = 0;
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    constexpr int kMaxSide = 16384;
    int w = 0, h = 0;
    if (doc.is_discarded() || !doc.is_object() || !ReadInt(doc, "width", 1, kMaxSide, w) ||
        !ReadInt(doc, "height", 1, kMaxSide, h) || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Log::Error("Atlas: " + source + " is not a sprite layout");
        return false;
    }
    std::map<std::string, AtlasSprite, std::less<>> sprites;
    for (const auto& [name, entry] : doc["sprites"].items()) {
        AtlasSprite s;
        s.name = name;
        bool ok = entry.is_object() && ReadInt(entry, "x", 0, w - 1, s.x) && ReadInt(entry, "y", 0, h - 1, s.y) &&
                  ReadInt(entry, "w", 1, w, s.w) && ReadInt(entry, "h", 1, h, s.h) && s.x + s.w <= w && s.y + s.h <= h;
        if (ok && entry.contains("border")) {
            const auto& b = entry["border"];
            ok = b.is_array() && b.size() == 4;
            for (size_t i = 0; ok && i < 4; ++i) {
                ok = b[i].is_number_integer() && b[i].get<long long>() >= 0 && b[i].get<long long>() <= kMaxSide;
                if (ok) s.border[i] = int(b[i].get<long long>());
            }
            s.hasBorder = ok;
        }
        if (!ok) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out
            Log::Error("Atlas: " + source + ": sprite '" + name + "' has a bad rectangle; the layout is refused");
            return false;
        }
        sprites.emplace(name, std::move(s));
    }
    m_sprites = std::move(sprites);
    m_width = w;
    m_height = h;
    return true;
}

const AtlasSprite* Atlas::Find(std::string_view name) const
{
    auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : &it->second;
}

Atlas::Atlas() = default;
Atlas::~Atlas() { FinishDecoding(); }

void Atlas::DecodeInBackground()
{
    if (m_textureTried || m_decoding.valid() || m_pngPath.empty()) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The web build has no threads (a task started "async" would never run): the sheet decodes
    // where it is first drawn.
    return;
#endif
    StartupMarks::Mark("decode sprite sheet");
    m_decoding = std::async(std::launch::async, [path = m_pngPath] { return Texture2D::Decode(path); });
}

void Atlas::FinishDecoding()
{
    // get() waits for a decode still running and leaves the future empty, so the surface is
    // released once. SDL accepts a null surface here.
    if (m_decoding.valid()) SDL_FreeSurface(m_decoding.get());
}

std::shared_ptr<Texture2D> Atlas::texture()
{
    if (!m_textureTried) {
        // Set before trying, so a picture that fails is not loaded again on every draw.
        m_textureTried = true;
        if (m_decoding.valid())
            m_texture = Texture2D::FromDecoded(m_decoding.get(), m_pngPath);
        else if (!m_pngPath.empty())
            m_texture = Texture2D::LoadFile(m_pngPath);
        // Sprite rectangles were checked against the layout's size only; with a smaller picture
        // FindSpriteAlphas would read past its pixels.
        if (m_texture && (m_texture->width() != m_width || m_texture->height() != m_height)) {
            Log::Error("Atlas: " + m_pngPath + " does not have the size its layout names");
            m_texture.reset();
        }
        if (m_texture) FindSpriteAlphas();
    }
    return m_texture;
}

// Clearing m_textureTried lets the next texture() load the picture again. One that failed to load
// returns early here and stays marked as tried.
void Atlas::ReleasePicture()
{
    if (!m_texture) return;
    m_texture.reset();
    m_textureTried = false;
    m_released = true;
}

// Polls without waiting; having no decode pending also counts as finished.
bool Atlas::decodeFinished() const
{
    return !m_decoding.valid() || m_decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool Atlas::BeginBands()
{
    if (m_bands) return true;
    if (m_textureTried || m_decoding.valid() || m_pngPath.empty()) return false;
    auto rows = std::make_unique<PngRows>();
    if (!rows->Open(m_pngPath)) return false;
    if (rows->width() != m_width || rows->height() != m_height) {
        Log::Error("Atlas: " + m_pngPath + " does not have the size its layout names");
        m_textureTried = true;  // as texture() finds it: nothing to draw
        return false;
    }
    StartupMarks::Mark("decode sprite sheet");
    m_bands = std::move(rows);
    m_alphaScans.clear();
    return true;
}

int Atlas::NextBand(int maxRows, AtlasBand& band)
{
    if (!m_bands) return -1;
    const int y = m_bands->rowsRead();
    const int rows = m_bands->Read(maxRows, m_band);
    if (rows < 0) {
        m_bands.reset();
        m_textureTried = true;  // damaged: read as unreadable, as texture() would
        return -1;
    }
    if (rows == 0) {
        FinishSpriteAlphas();
        m_bands.reset();
        m_band = {};
        m_released = true;  // the drawer holds the only copy
        return 0;
    }
    ScanSpriteAlphas(m_band.data(), y, rows);
    band = {y, rows, m_band.data()};
    return rows;
}

void Atlas::AlphaScan::Feed(const uint8_t* rows, size_t stride, int y0, int count)
{
    if (w <= 0 || h <= 0 || !shared) return;
    for (int row = std::max(y, y0); row < std::min(y + h, y0 + count) && shared; ++row) {
        const uint8_t* alpha = rows + size_t(row - y0) * stride + size_t(x) * 4 + 3;
        if (first < 0) first = alpha[0];
        for (int i = 0; i < w; ++i)
            if (alpha[size_t(i) * 4] != first) {
                shared = false;
                break;
            }
    }
}

void Atlas::ScanSpriteAlphas(const uint8_t* rows, int y0, int count)
{
    if (m_alphaScans.empty()) {
        // Borders: left, bottom, right, top; picture rows run from the top.
        for (const auto& [name, s] : m_sprites) {
            m_alphaScans.push_back({s.x, s.y, s.w, s.h});
            m_alphaScans.push_back({s.x + s.border[0], s.y + s.border[3], s.w - s.border[0] - s.border[2],
                                    s.h - s.border[1] - s.border[3]});
        }
    }
    const size_t stride = size_t(m_width) * 4;
    for (AlphaScan& scan : m_alphaScans) scan.Feed(rows, stride, y0, count);
}

void Atlas::FinishSpriteAlphas()
{
    size_t i = 0;
    for (auto& [name, s] : m_sprites) {
        s.alpha = m_alphaScans.empty() ? -1 : m_alphaScans[i].result();
        const int centre = m_alphaScans.empty() ? -1 : m_alphaScans[i + 1].result();
        s.centreAlpha = s.alpha >= 0 || !s.hasBorder ? s.alpha : centre;
        i += 2;
    }
    m_alphaScans.clear();
}

void Atlas::FindSpriteAlphas()
{
    m_alphaScans.clear();
    ScanSpriteAlphas(m_texture->pixels().data(), 0, m_height);
    FinishSpriteAlphas();
}

}  // namespace zb
