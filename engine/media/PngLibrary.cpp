#include "engine/media/PngLibrary.hpp"

#include <png.h>

ZB_LAZY_LIBRARY(zb::PngLibrary, "libpng16.so.16")

// The functions of libpng PngRows calls; PngRows asks opened() before the first.
ZB_LAZY_FUNCTION(zb::PngLibrary::Get(), png_structp, png_create_read_struct,
                 (png_const_charp version, png_voidp errorPtr, png_error_ptr onError, png_error_ptr onWarning),
                 (version, errorPtr, onError, onWarning), nullptr)
ZB_LAZY_FUNCTION(zb::PngLibrary::Get(), png_infop, png_create_info_struct, (png_const_structrp png), (png), nullptr)
ZB_LAZY_VOID_FUNCTION(zb::PngLibrary::Get(), png_destroy_read_struct,
                      (png_structpp png, png_infopp info, png_infopp endInfo), (png, info, endInfo))
ZB_LAZY_FUNCTION(zb::PngLibrary::Get(), png_voidp, png_get_error_ptr, (png_const_structrp png), (png), nullptr)
ZB_LAZY_VOID_FUNCTION(zb::PngLibrary::Get(), png_init_io, (png_structrp png, png_FILE_p file), (png, file))
ZB_LAZY_VOID_FUNCTION(zb::PngLibrary::Get(), png_read_info, (png_structrp png, png_inforp info), (png, info))
ZB_LAZY_FUNCTION(zb::PngLibrary::Get(), png_uint_32, png_get_IHDR,
                 (png_const_structrp png, png_const_inforp info, png_uint_32* width, png_uint_32* height, int* bitDepth,
                  int* colorType, int* interlace, int* compression, int* filter),
                 (png, info, width, height, bitDepth, colorType, interlace, compression, filter), 0)
ZB_LAZY_VOID_FUNCTION(zb::PngLibrary::Get(), png_read_row, (png_structrp png, png_bytep row, png_bytep display),
                      (png, row, display))
ZB_LAZY_VOID_FUNCTION(zb::PngLibrary::Get(), png_set_sig_bytes, (png_structrp png, int bytes), (png, bytes))
