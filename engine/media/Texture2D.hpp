#pragma once
// A picture in memory: width x height pixels, RGBA8, rows from the top. The renderer uploads it
// to the GPU on first use and again whenever its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace zb {

class Texture2D {
public:
    Texture2D(int w, int h, std::vector<uint8_t> rgba);

    // Nothing when the size is not positive or the pixel count does not match w x h x 4.
    static std::shared_ptr<Texture2D> FromRgba(int w, int h, std::vector<uint8_t> rgba);
    // Decodes PNG (or any format SDL_image reads); nothing when the bytes are not a picture.
    static std::shared_ptr<Texture2D> FromEncoded(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path);
    // LoadFile in two steps: Decode touches nothing but SDL_image and may run on any thread;
    // FromDecoded (on the engine's thread) makes the picture of what it gave, and logs a failure.
    static SDL_Surface* Decode(const std::string& path);
    static std::shared_ptr<Texture2D> FromDecoded(SDL_Surface* decoded, const std::string& path);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // Changes pixels; the version moves so cached GPU copies are refreshed.
    std::vector<uint8_t>& MutablePixels()
    {
        ++m_version;
        return m_pixels;
    }
    uint64_t version() const { return m_version; }
    uint64_t uniqueId() const { return m_uniqueId; }

    // The pixels as a PNG: RGBA (32-bit), or with opaque = true 24-bit RGB without an alpha channel
    // (a picture meant to be shown on its own, such as a shared screenshot).
    bool EncodePng(std::vector<uint8_t>& out, bool opaque = false) const;
    bool SavePng(const std::string& path) const;

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    uint64_t m_version = 1;
    uint64_t m_uniqueId;
};

}  // namespace zb
