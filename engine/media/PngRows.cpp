#include "engine/media/PngRows.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.hpp"

#ifndef __EMSCRIPTEN__
#include <png.h>

#include "engine/media/PngLibrary.hpp"
#endif

namespace zb {

#ifdef __EMSCRIPTEN__
struct PngRows::Reader {};
PngRows::PngRows() = default;
PngRows::~PngRows() = default;
bool PngRows::Open(const std::string&) { return false; }
int PngRows::Read(int, std::vector<uint8_t>&) { return -1; }
#else

// libpng reports a damaged file by jumping back to the last setjmp: only plain C state lives
// between a setjmp here and libpng's calls.
struct PngRows::Reader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump{};
    char error[160] = {};

    ~Reader()
    {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
    static void OnError(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<Reader*>(png_get_error_ptr(png));
        std::snprintf(self->error, sizeof self->error, "%s", message ? message : "unknown error");
        std::longjmp(self->jump, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}
};

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::Open(const std::string& path)
{
    m_reader.reset();
    m_path = path;
    m_width = m_height = m_rowsRead = 0;
    if (!PngLibrary::Get().opened()) return false;
    auto reader = std::make_unique<Reader>();
    Reader& r = *reader;
    r.file = std::fopen(path.c_str(), "rb");
    unsigned char signature[8] = {};
    if (!r.file || std::fread(signature, 1, 8, r.file) != 8 || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, Reader::OnError, Reader::OnWarning);
    if (!r.png) return false;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return false;
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    if (setjmp(r.jump)) return false;  // a damaged header: the whole decode says why
    png_init_io(r.png, r.file);
    png_set_sig_bytes(r.png, 8);
    png_read_info(r.png, r.info);
    png_get_IHDR(r.png, r.info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 ||
        w > (1u << 15) || h > (1u << 15))
        return false;
    m_width = int(w);
    m_height = int(h);
    m_reader = std::move(reader);
    return true;
}

int PngRows::Read(int maxRows, std::vector<uint8_t>& out)
{
    if (!m_reader) return -1;
    const int rows = std::min(maxRows, m_height - m_rowsRead);
    if (rows <= 0) return 0;
    const size_t stride = size_t(m_width) * 4;
    out.resize(size_t(rows) * stride);
    Reader& r = *m_reader;
    if (setjmp(r.jump)) {
        Log::Error("PngRows: " + m_path + " is damaged (" + r.error + ")");
        m_reader.reset();
        return -1;
    }
    for (int y = 0; y < rows; ++y) png_read_row(r.png, out.data() + size_t(y) * stride, nullptr);
    m_rowsRead += rows;
    return rows;
}
#endif

}  // namespace zb
