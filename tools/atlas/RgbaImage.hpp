#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zimbal::atlas {

// A straight-alpha RGBA8 picture, rows from the top.
class RgbaImage {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height);

    static std::optional<RgbaImage> LoadPng(const std::filesystem::path& file, std::string& error);
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint8_t* Pixel(int x, int y) { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }
    const uint8_t* Pixel(int x, int y) const { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }

    // Copies `source` with its top-left corner at (x, y); the caller keeps it inside.
    void Blit(const RgbaImage& source, int x, int y);
    // Repeats the outermost pixels of the rectangle `extra` pixels outwards (clipped to the
    // picture), so a stretched or filtered sprite keeps its own edge colour at its border.
    void ExtrudeEdges(int x, int y, int width, int height, int extra);
    // Gives fully transparent pixels the colour of their nearest visible neighbours (alpha
    // stays 0), up to `passes` pixels away, so linear filtering does not darken soft edges.
    void BleedColourIntoTransparent(int passes);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

}  // namespace zimbal::atlas
