#include "engine/ui/Atlas.hpp"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StartupMarks.hpp"
#include "engine/media/Texture2D.hpp"

namespace zb {

namespace {
// Atlases by assets folder: tests run several engines, possibly over different folders.
std::map<std::string, std::unique_ptr<Atlas>>& Atlases()
{
    static std::map<std::string, std::unique_ptr<Atlas>> atlases;
    return atlases;
}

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
    if (m_decoding.valid()) SDL_FreeSurface(m_decoding.get());
}

std::shared_ptr<Texture2D> Atlas::texture()
{
    if (!m_textureTried) {
        m_textureTried = true;
        if (m_decoding.valid())
            m_texture = Texture2D::FromDecoded(m_decoding.get(), m_pngPath);
        else if (!m_pngPath.empty())
            m_texture = Texture2D::LoadFile(m_pngPath);
        if (m_texture && (m_texture->width() != m_width || m_texture->height() != m_height)) {
            Log::Error("Atlas: " + m_pngPath + " does not have the size its layout names");
            m_texture.reset();
        }
        if (m_texture) FindSpriteAlphas();
    }
    return m_texture;
}

void Atlas::ReleasePicture()
{
    if (!m_texture) return;
    m_texture.reset();
    m_textureTried = false;
    m_released = true;
}

bool Atlas::decodeFinished() const
{
    return !m_decoding.valid() || m_decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Atlas::FindSpriteAlphas()
{
    const std::vector<uint8_t>& px = m_texture->pixels();
    const size_t stride = size_t(m_width) * 4;
    auto sharedAlpha = [&](int x0, int y0, int w, int h) {
        if (w <= 0 || h <= 0) return -1;
        const uint8_t first = px[size_t(y0) * stride + size_t(x0) * 4 + 3];
        for (int y = y0; y < y0 + h; ++y) {
            const uint8_t* alpha = px.data() + size_t(y) * stride + size_t(x0) * 4 + 3;
            for (int x = 0; x < w; ++x)
                if (alpha[size_t(x) * 4] != first) return -1;
        }
        return int(first);
    };
    for (auto& [name, s] : m_sprites) {
        s.alpha = sharedAlpha(s.x, s.y, s.w, s.h);
        // Borders: left, bottom, right, top; picture rows run from the top.
        s.centreAlpha = s.alpha >= 0 || !s.hasBorder
                            ? s.alpha
                            : sharedAlpha(s.x + s.border[0], s.y + s.border[3], s.w - s.border[0] - s.border[2],
                                          s.h - s.border[1] - s.border[3]);
    }
}

}  // namespace zb
