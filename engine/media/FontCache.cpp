/*
 * Keeps opened fonts by name and pixel size, and answers questions about text from them. Measure
 * and HasGlyphs both go through Get, which looks in the cache and on a miss calls Open to read the
 * file, or reuse its kept bytes, and open the size wanted. The cache is one static object used
 * without a lock, so calls must not overlap between threads. It owns the fonts: callers must not
 * close them, nor hold a pointer across Clear.
 */
#include "engine/media/FontCache.hpp"

#include <SDL_ttf.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace zb {

namespace {
struct FontCloser {
    void operator()(TTF_Font* f) const
    {
        // The static cache may be destroyed after SDL_ttf has shut down, when closing a font is no
        // longer allowed.
        if (f && TTF_WasInit()) TTF_CloseFont(f);
    }
};
struct Cache {
    // Declared first, so destroyed last: the fonts read from these bytes.
    std::map<std::string, std::vector<char>> files;
    std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts;
    // Font names whose failure has been logged, whatever the size. Clear leaves this set alone, so
    // reopening does not repeat the message.
    std::set<std::string> reported;
};
Cache& TheCache()
{
    static Cache cache;
    return cache;
}
bool SafeFontName(const std::string& name)
{
    // The name becomes part of a file path, so dots and slashes are refused: "../a" never reaches
    // the disk.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Opens the font at a size from its file's bytes, read once; nothing (logged once) when it
// cannot be.
TTF_Font* Open(Cache& cache, const std::string& font, int pixelSize)
{
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (cache.reported.insert("").second)
            Log::Error(std::string("FontCache: SDL_ttf did not start (") + TTF_GetError() + ")");
        return nullptr;
    }
    TTF_Font* f = nullptr;
    std::string path;
    if (SafeFontName(font)) {
        Engine* engine = Engine::CurrentOrNull();
        path = (engine ? engine->assetsPath() : std::string(".")) + "/fonts/" + font + ".ttf";
        auto file = cache.files.find(path);
        if (file == cache.files.end()) {
            std::vector<char> bytes;
            // Opened at the end so that tellg gives the size at once.
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
            // The upper limit also keeps the size within the int that SDL_RWFromConstMem takes.
            if (size > 0 && size < (std::streamoff(1) << 30)) {
                bytes.resize(size_t(size));
                in.seekg(0);
                if (!in.read(bytes.data(), std::streamsize(size))) bytes.clear();
            }
            // A file that could not be read is kept as an empty vector, so it is not tried again
            // until Clear.
            file = cache.files.emplace(path, std::move(bytes)).first;
        }
        // SDL reads these bytes in place, so the vector must stay unchanged while the font is
        // open. The 1 hands the stream to SDL_ttf to free.
        if (!file->second.empty())
            f = TTF_OpenFontRW(SDL_RWFromConstMem(file->second.data(), int(file->second.size())), 1, pixelSize);
    }
    if (!f && cache.reported.insert(font).second)
        Log::Error("FontCache: cannot open font '" + font + "'" + (path.empty() ? "" : " at " + path));
    return f;
}
}  // namespace

TTF_Font* FontCache::Get(const std::string& font, int pixelSize)
{
    if (pixelSize < 1 || pixelSize > 512) return nullptr;
    Cache& cache = TheCache();
    auto key = std::make_pair(font, pixelSize);
    if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second.get();
    TTF_Font* f = Open(cache, font, pixelSize);
    // Failures are not stored here, so a later Get goes through Open again.
    if (f) cache.fonts.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(f));
    return f;
}

Vector2 FontCache::Measure(const std::string& font, int pixelSize, std::string_view text)
{
    // The font kept for the size: its glyphs stay measured (one font set to each size in turn
    // would measure every glyph anew after each change of size).
    TTF_Font* f = Get(font, pixelSize);
    if (!f) return {};
    int widest = 0, lines = 0;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        int w = 0, h = 0;
        // An empty line adds no width but still counts below, so "a\n" is two lines high.
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The last line needs only the font's height, the others the full line step: three lines with
    // height 20 and step 24 give 20 + 2 x 24 = 68.
    float height = float(TTF_FontHeight(f)) + float(lines - 1) * float(TTF_FontLineSkip(f));
    return {float(widest), height};
}

bool FontCache::HasGlyphs(const std::string& font, int pixelSize, std::string_view text)
{
    TTF_Font* f = Get(font, pixelSize);
    if (!f) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        // One UTF-8 sequence; a broken one reads as its lead byte and is not a glyph question.
        Uint32 c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // Strips the length marker from the lead byte. For E2 82 AC this leaves 2, and the loop
        // adds six bits from each following byte to reach 0x20AC.
        c &= extra == 3 ? 0x07u : extra == 2 ? 0x0Fu : extra == 1 ? 0x1Fu : 0x7Fu;
        ++p;
        for (; extra > 0 && p < end && (*p & 0xC0) == 0x80; --extra, ++p) c = (c << 6) | (*p & 0x3Fu);
        // A nonzero extra means the sequence was cut short, so it is skipped, as are control
        // characters such as newlines.
        if (extra == 0 && c >= 0x20 && !TTF_GlyphIsProvided32(f, c)) return false;
    }
    return true;
}

void FontCache::Clear()
{
    Cache& cache = TheCache();
    // Fonts go first because they still read from the file bytes.
    cache.fonts.clear();
    cache.files.clear();
}

}  // namespace zb
