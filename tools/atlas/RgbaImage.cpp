/*
 * Holds a picture as rows of four-byte RGBA pixels, top row first, and offers the steps for
 * composing an atlas: load, copy in, widen edges, spread colour, save. Loading and saving go
 * through the stb libraries, whose implementations are compiled here, so no other source file in
 * the same program may define those macros. Blit comes first, then ExtrudeEdges on the same
 * rectangle, and BleedColourIntoTransparent last, since it works on the whole picture.
 */
#include "RgbaImage.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace zimbal::atlas {

// Zero bytes make every pixel transparent black. The cast comes first so that the product is
// computed in size_t and not in int.
RgbaImage::RgbaImage(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0)
{
    assert(width >= 0 && height >= 0);
}

std::optional<RgbaImage> RgbaImage::LoadPng(const std::filesystem::path& file, std::string& error)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, so the buffer has
    // exactly the size copied below; channels merely receives the file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        error = file.string() + ": cannot read the rendered picture (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    RgbaImage image(width, height);
    std::memcpy(image.m_pixels.data(), data, image.m_pixels.size());
    stbi_image_free(data);
    return image;
}

bool RgbaImage::SavePng(const std::filesystem::path& file, std::string& error) const
{
    if (stbi_write_png(file.string().c_str(), m_width, m_height, 4, m_pixels.data(), m_width * 4) == 0) {
        error = file.string() + ": cannot write the picture";
        return false;
    }
    return true;
}

void RgbaImage::Blit(const RgbaImage& source, int x, int y)
{
    assert(x >= 0 && y >= 0 && x + source.m_width <= m_width && y + source.m_height <= m_height);
    // Repeats the assert for builds where it is compiled out. A source that does not fit entirely
    // is skipped, not clipped.
    if (x < 0 || y < 0 || x + source.m_width > m_width || y + source.m_height > m_height) {
        return;
    }
    for (int row = 0; row < source.m_height; ++row) {
        std::memcpy(Pixel(x, y + row), source.Pixel(0, row), static_cast<size_t>(source.m_width) * 4);
    }
}

void RgbaImage::ExtrudeEdges(int x, int y, int width, int height, int extra)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // Each step copies from the sprite's own outermost column, not from the previous step, and
    // targets outside the picture are left out.
    for (int e = 1; e <= extra; ++e) {
        for (int row = y; row < y + height; ++row) {
            if (x - e >= 0) {
                std::memcpy(Pixel(x - e, row), Pixel(x, row), 4);
            }
            if (x + width - 1 + e < m_width) {
                std::memcpy(Pixel(x + width - 1 + e, row), Pixel(x + width - 1, row), 4);
            }
        }
    }
    // Rows above and below, corners included, copied from the already widened edge rows.
    int left = std::max(0, x - extra);
    int right = std::min(m_width, x + width + extra);
    for (int e = 1; e <= extra; ++e) {
        if (y - e >= 0) {
            std::memcpy(Pixel(left, y - e), Pixel(left, y), static_cast<size_t>(right - left) * 4);
        }
        if (y + height - 1 + e < m_height) {
            std::memcpy(Pixel(left, y + height - 1 + e), Pixel(left, y + height - 1),
                        static_cast<size_t>(right - left) * 4);
        }
    }
}

// Changes colour but leaves alpha at 0, so the picture looks the same when drawn unscaled. Linear
// filtering mixes in the colour of transparent neighbours, and black ones would give sprites a
// dark fringe.
void RgbaImage::BleedColourIntoTransparent(int passes)
{
    const size_t count = static_cast<size_t>(m_width) * m_height;
    std::vector<uint8_t> known(count);
    for (size_t i = 0; i < count; ++i) {
        // Any alpha above 0 counts as visible, so even the faintest edge pixel keeps its colour
        // and passes it on.
        known[i] = m_pixels[i * 4 + 3] > 0 ? 1 : 0;
    }
    std::vector<size_t> filled;
    for (int pass = 0; pass < passes; ++pass) {
        filled.clear();
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                size_t index = static_cast<size_t>(y) * m_width + x;
                if (known[index]) {
                    continue;
                }
                int sum[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx;
                        int ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= m_width || ny >= m_height) {
                            continue;
                        }
                        size_t neighbour = static_cast<size_t>(ny) * m_width + nx;
                        if (known[neighbour] == 1) {
                            for (int c = 0; c < 3; ++c) {
                                sum[c] += m_pixels[neighbour * 4 + c];
                            }
                            ++n;
                        }
                    }
                }
                // The new colour is the plain average of the known pixels among up to eight
                // neighbours, rounded down: 255 and 0 give 127. A pixel with none waits for a
                // later pass.
                if (n > 0) {
                    for (int c = 0; c < 3; ++c) {
                        m_pixels[index * 4 + c] = static_cast<uint8_t>(sum[c] / n);
                    }
                    filled.push_back(index);
                }
            }
        }
        // Nothing was within reach, so further passes would change nothing. This happens when the
        // whole picture is coloured, and at once when it has no visible pixel.
        if (filled.empty()) {
            break;
        }
        // Marked after the pass so that each pass grows the coloured area by exactly one pixel.
        for (size_t index : filled) {
            known[index] = 1;
        }
    }
}

}  // namespace zimbal::atlas
