#include "engine/media/TtfLibrary.hpp"

#include <SDL_ttf.h>

namespace zb {

LazyLibrary& TtfLibrary::Get()
{
    static LazyLibrary* library = new LazyLibrary("libSDL2_ttf-2.0.so.0");  // never destroyed
    return *library;
}

}  // namespace zb

// The functions of SDL_ttf the engine calls. Without the library no font opens (TTF_Init fails),
// so the others are reached only with a font the library made.
#define ZB_TTF(RETURN, NAME, PARAMS, ARGS, FAILED)                                                                     \
    ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), RETURN, NAME, PARAMS, ARGS, FAILED)
ZB_TTF(int, TTF_Init, (void), (), -1)
ZB_TTF(int, TTF_WasInit, (void), (), 0)
ZB_TTF(int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
ZB_TTF(int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
ZB_TTF(int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)
ZB_TTF(int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), -1)
ZB_TTF(SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg),
       nullptr)
ZB_TTF(SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
       (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength), (font, text, fg, wrapLength), nullptr)

extern "C" TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize)
{
    static const auto real = zb::TtfLibrary::Get().Function<decltype(&TTF_OpenFontRW)>("TTF_OpenFontRW");
    if (real) return real(src, freesrc, ptsize);
    if (src && freesrc) SDL_RWclose(src);
    return nullptr;
}

extern "C" void TTF_CloseFont(TTF_Font* font)
{
    static const auto real = zb::TtfLibrary::Get().Function<decltype(&TTF_CloseFont)>("TTF_CloseFont");
    if (real) real(font);
}
