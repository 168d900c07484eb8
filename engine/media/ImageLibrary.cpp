#include "engine/media/ImageLibrary.hpp"

#include <SDL_image.h>

namespace zb {

LazyLibrary& ImageLibrary::Get()
{
    static LazyLibrary* library = new LazyLibrary("libSDL2_image-2.0.so.0");  // never destroyed
    return *library;
}

}  // namespace zb

// The functions of SDL_image the engine calls. One that takes a stream to free frees it even
// when the library cannot be reached, as the library would have.
ZB_LAZY_FUNCTION(zb::ImageLibrary::Get(), SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
ZB_LAZY_FUNCTION(zb::ImageLibrary::Get(), int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file),
                 -1)

extern "C" SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc)
{
    static const auto real = zb::ImageLibrary::Get().Function<decltype(&IMG_Load_RW)>("IMG_Load_RW");
    if (real) return real(src, freesrc);
    if (src && freesrc) SDL_RWclose(src);
    return nullptr;
}

extern "C" int IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst)
{
    static const auto real = zb::ImageLibrary::Get().Function<decltype(&IMG_SavePNG_RW)>("IMG_SavePNG_RW");
    if (real) return real(surface, dst, freedst);
    if (dst && freedst) SDL_RWclose(dst);
    return -1;
}
