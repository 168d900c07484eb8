#pragma once
// Blending straight into the pixels of a surface, four pixels at a time, with the very sums SDL's
// software renderer uses: the picture comes out bit for bit as SDL would draw it, only sooner.
// Pixels are 32 bits with the alpha in the top byte and the colour channels in the same order in
// source and target (SDL_PIXELFORMAT_RGBA32 on a little-endian machine).
#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace zb {

// Whether the pixels of the surface can be blended into directly: 32-bit pixels in RGBA32's
// channel order, reachable without a lock.
bool CanBlendInto(const SDL_Surface* surface);

// Whether BlendOver gives SDL's own pixels on this machine: SDL blends pictures with their own
// alpha by MMX on x86 (the sums BlendOver makes); its plain C and ARM blends round otherwise, and
// there such pictures are left to SDL.
constexpr bool BlendOverMatchesSdl()
{
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__) || defined(_M_X64))
    return true;
#else
    return false;
#endif
}

// src over dst, width x height pixels, as SDL blits a picture that carries its own alpha on x86 (a
// fully see-through pixel leaves the target, an opaque one replaces it, others mix in 8-bit
// steps). Strides are in pixels.
void BlendOver(const std::uint32_t* src, std::size_t srcStride, std::uint32_t* dst, std::size_t dstStride, int width,
               int height);

// A rectangle of one colour (straight alpha, 0 < a < 255) mixed into dst as SDL's blended fill
// mixes it.
void BlendFill(std::uint32_t* dst, std::size_t dstStride, int width, int height, SDL_Color color);

}  // namespace zb
