/*
 * Makes pictures from raw pixels, encoded bytes or files, and writes them back as PNG. Every
 * decoded picture passes through FromSurface, which brings it to tightly packed RGBA and hands it
 * to FromRgba for the size check. Encoding goes the other way: a surface is wrapped around the
 * picture's own pixels and SDL_image writes it to a file or, through a small stream, into a byte
 * vector. Each picture takes a new id from a shared counter when constructed.
 */
#include "engine/media/Texture2D.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cassert>
#include <cstring>

#include "engine/core/Log.hpp"

namespace zb {

namespace {
// Atomic, so pictures constructed on different threads still get different ids.
std::atomic<uint64_t> g_nextTextureId{1};

// SDL_image writes PNGs through an SDL_RWops; this one appends to a byte vector.
size_t VectorWrite(SDL_RWops* ctx, const void* data, size_t size, size_t num)
{
    auto* out = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * num);
    // SDL counts in items, not bytes, and takes anything below num as a failed write.
    return num;
}
Sint64 VectorSize(SDL_RWops* ctx)
{
    return Sint64(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
}
// Moves nothing and answers with the current size, since VectorWrite can only append.
Sint64 VectorSeek(SDL_RWops* ctx, Sint64, int) { return VectorSize(ctx); }
int VectorClose(SDL_RWops* ctx)
{
    // Frees the stream alone; the vector belongs to the caller of EncodePng.
    SDL_FreeRW(ctx);
    return 0;
}
}  // namespace

Texture2D::Texture2D(int w, int h, std::vector<uint8_t> rgba)
    : m_width(w), m_height(h), m_pixels(std::move(rgba)), m_uniqueId(g_nextTextureId++)
{
    // Checked only in builds with asserts on. FromRgba makes the same test at run time and is the
    // way in for sizes that may not match.
    assert(w > 0 && h > 0 && m_pixels.size() == size_t(w) * size_t(h) * 4);
}

std::shared_ptr<Texture2D> Texture2D::FromRgba(int w, int h, std::vector<uint8_t> rgba)
{
    // Widened to size_t before multiplying, so that large sizes do not overflow int. A 2x3 picture
    // needs 24 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) {
        Log::Error("Texture2D: pixel data does not match " + std::to_string(w) + "x" + std::to_string(h));
        return nullptr;
    }
    return std::make_shared<Texture2D>(w, h, std::move(rgba));
}

// Takes over the loaded surface and frees it on every path, so callers must not touch it
// afterwards.
static std::shared_ptr<Texture2D> FromSurface(SDL_Surface* loaded, const std::string& what)
{
    if (!loaded) {
        Log::Error("Texture2D: cannot decode " + what + " (" + IMG_GetError() + ")");
        return nullptr;
    }
    // PNGs with alpha decode as RGBA already; only other layouts pay for a converted copy.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        Log::Error("Texture2D: cannot convert " + what + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    std::vector<uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface may pad its rows: the pitch can exceed width x 4, while
    // the vector has no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<uint8_t*>(rgba->pixels) + ptrdiff_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto tex = Texture2D::FromRgba(rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::FromEncoded(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return nullptr;
    // The stream reads the caller's bytes in place, which is enough as decoding ends before this
    // returns. IMG_Load_RW frees the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, "picture bytes");
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) { return FromDecoded(Decode(path), path); }

// The caller owns the surface until it passes it to FromDecoded, which frees it. Null stands for a
// failed load and can be passed on too.
SDL_Surface* Texture2D::Decode(const std::string& path) { return IMG_Load(path.c_str()); }

std::shared_ptr<Texture2D> Texture2D::FromDecoded(SDL_Surface* decoded, const std::string& path)
{
    return FromSurface(decoded, path);
}

bool Texture2D::EncodePng(std::vector<uint8_t>& out, bool opaque) const
{
    out.clear();
    // SDL reads the surface without copying; the pixels stay ours and are not written to.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_pixels.data()), m_width, m_height, 32,
                                                        m_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s && opaque) {
        // A surface without an alpha mask is written as PNG colour type 2 (8-bit RGB).
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        // Frees only the wrapper, not m_pixels. If the conversion gave null, the check below
        // reports it.
        SDL_FreeSurface(s);
        s = rgb;
    }
    if (!s) {
        Log::Error(std::string("Texture2D: cannot wrap pixels (") + SDL_GetError() + ")");
        return false;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->write = VectorWrite;
    rw->size = VectorSize;
    rw->seek = VectorSeek;
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = VectorClose;
    // The 1 makes SDL_image close the stream, which ends in VectorClose, so rw must not be freed
    // here.
    bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        Log::Error(std::string("Texture2D: PNG encoding failed (") + IMG_GetError() + ")");
        // Drops a partly written PNG, so a failure leaves out empty.
        out.clear();
    }
    return ok;
}

bool Texture2D::SavePng(const std::string& path) const
{
    // Wraps the pixels without copying them, so freeing the surface leaves the picture intact. The
    // file keeps its alpha channel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_pixels.data()), m_width, m_height, 32,
                                                        m_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) Log::Error("Texture2D: cannot write " + path + " (" + IMG_GetError() + ")");
    return ok;
}

}  // namespace zb
