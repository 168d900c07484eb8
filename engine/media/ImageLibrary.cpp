#include "engine/media/ImageLibrary.hpp"

#include <SDL_image.h>

ZB_LAZY_LIBRARY(zb::ImageLibrary, "libSDL2_image-2.0.so.0")

// The functions of SDL_image the engine calls. One that takes a stream to free frees it even
// when the library cannot be reached, as the library would have.
ZB_LAZY_FUNCTION(zb::ImageLibrary::Get(), SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
ZB_LAZY_FUNCTION(zb::ImageLibrary::Get(), int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file),
                 -1)

ZB_LAZY_STREAM_FUNCTION(zb::ImageLibrary::Get(), SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc),
                        (src, freesrc), src, freesrc, nullptr)

ZB_LAZY_STREAM_FUNCTION(zb::ImageLibrary::Get(), int, IMG_SavePNG_RW,
                        (SDL_Surface * surface, SDL_RWops* dst, int freedst), (surface, dst, freedst), dst, freedst, -1)
