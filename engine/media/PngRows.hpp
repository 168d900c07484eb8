#pragma once
// A PNG file read a band of rows at a time, so that a large picture can be passed on (uploaded)
// without ever being held whole. It reads what the sprite sheet tool writes, 8-bit RGBA without
// interlacing, which needs no conversion: the rows are the bytes SDL_image would give. Any other
// layout, a file that cannot be opened, or a build without libpng (the web build) answers false
// from Open, and the caller decodes the picture whole instead.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zb {

class PngRows {
public:
    PngRows();
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool Open(const std::string& path);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int rowsRead() const { return m_rowsRead; }
    // Reads up to maxRows more rows (RGBA8, width x 4 bytes each) into out, resized to fit them.
    // The number read: 0 after the last row, -1 when the file turns out damaged (logged).
    int Read(int maxRows, std::vector<uint8_t>& out);

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
    std::string m_path;
    int m_width = 0, m_height = 0, m_rowsRead = 0;
};

}  // namespace zb
