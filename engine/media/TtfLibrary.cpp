/*
 * Defines the SDL_ttf functions the engine calls as forwarders to a library opened on first use,
 * so the program can start without it. The last argument of the forwarders that return something
 * is the answer given when the library cannot be reached. With TTF_WasInit giving 0 and TTF_Init
 * giving -1, FontCache logs the failure and returns no font.
 */
#include "engine/media/TtfLibrary.hpp"

#include <SDL_ttf.h>

// A further SDL_ttf call needs its own forwarder below, with a fallback that its callers already
// treat as failure.
ZB_LAZY_LIBRARY(zb::TtfLibrary, "libSDL2_ttf-2.0.so.0")

// The functions of SDL_ttf the engine calls. Without the library no font opens (TTF_Init fails),
// so the others are reached only with a font the library made.
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), int, TTF_Init, (void), (), -1)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), int, TTF_WasInit, (void), (), 0)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
                 (font, text, w, h), -1)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), SDL_Surface*, TTF_RenderUTF8_Blended,
                 (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg), nullptr)
ZB_LAZY_FUNCTION(zb::TtfLibrary::Get(), SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                 (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength), (font, text, fg, wrapLength),
                 nullptr)

ZB_LAZY_STREAM_FUNCTION(zb::TtfLibrary::Get(), TTF_Font*, TTF_OpenFontRW, (SDL_RWops * src, int freesrc, int ptsize),
                        (src, freesrc, ptsize), src, freesrc, nullptr)

ZB_LAZY_VOID_FUNCTION(zb::TtfLibrary::Get(), TTF_CloseFont, (TTF_Font * font), (font))
