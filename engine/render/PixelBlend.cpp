#include "engine/render/PixelBlend.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zb {

namespace {
// One pixel of BlendOver: each colour channel c = (s * a >> 8) + (d * (255 - a) >> 8), the alpha
// channel (sa * 255 >> 8) + (da * (255 - sa) >> 8).
inline std::uint32_t OverOne(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        const std::uint32_t mul = shift == 24 ? 255 : a;
        out |= (((sc * mul) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

// x / 255 rounded down, for x up to 255 * 255.
inline std::uint32_t Div255(std::uint32_t x) { return x / 255; }

// One pixel of BlendFill: c = (255 - a) * d / 255 + premultiplied colour, for all four channels.
inline std::uint32_t FillOne(std::uint32_t d, std::uint32_t inva, std::uint32_t premultiplied)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t dc = (d >> shift) & 0xFF, k = (premultiplied >> shift) & 0xFF;
        out |= (Div255(inva * dc) + k) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels of BlendOver.
inline __m128i OverFour(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a32 = _mm_srli_epi32(s, 24);
    // The alpha in every byte of its pixel: the colours' weight, and 255 minus it for the target.
    const __m128i spread = _mm_or_si128(_mm_or_si128(a32, _mm_slli_epi32(a32, 8)),
                                        _mm_or_si128(_mm_slli_epi32(a32, 16), _mm_slli_epi32(a32, 24)));
    const __m128i weight = _mm_or_si128(spread, _mm_set1_epi32(int(0xFF000000u)));  // the alpha channel: 255
    const __m128i rest = _mm_xor_si128(spread, _mm_set1_epi32(-1));
    // Two pixels at a time, in 16-bit channels.
    const auto mix = [](__m128i s16, __m128i w16, __m128i d16, __m128i r16) {
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, w16), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, r16), 8));
    };
    const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(weight, zero), _mm_unpacklo_epi8(d, zero),
                           _mm_unpacklo_epi8(rest, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(weight, zero), _mm_unpackhi_epi8(d, zero),
                           _mm_unpackhi_epi8(rest, zero));
    __m128i out = _mm_packus_epi16(lo, hi);
    const __m128i opaque = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    const __m128i clear = _mm_cmpeq_epi32(a32, zero);
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}
#endif
}  // namespace

bool CanBlendInto(const SDL_Surface* surface)
{
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0) return false;
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x000000FFu && f->Gmask == 0x0000FF00u && f->Bmask == 0x00FF0000u;
}

void BlendOver(const std::uint32_t* src, std::size_t srcStride, std::uint32_t* dst, std::size_t dstStride, int width,
               int height)
{
    for (int y = 0; y < height; ++y, src += srcStride, dst += dstStride) {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            auto* d = reinterpret_cast<__m128i*>(dst + x);
            // A ball is see-through at the ends of its rows and opaque in between: four such pixels
            // leave the target alone or replace it without reading it (the read is what waits).
            const __m128i a32 = _mm_srli_epi32(s, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, _mm_set1_epi32(255))) == 0xFFFF) {
                _mm_storeu_si128(d, s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, _mm_setzero_si128())) == 0xFFFF) continue;
            _mm_storeu_si128(d, OverFour(s, _mm_loadu_si128(d)));
        }
#endif
        for (; x < width; ++x) dst[x] = OverOne(src[x], dst[x]);
    }
}

void BlendFill(std::uint32_t* dst, std::size_t dstStride, int width, int height, SDL_Color c)
{
    const std::uint32_t a = c.a, inva = 255 - a;
    const std::uint32_t premultiplied = Div255(c.r * a) | Div255(c.g * a) << 8 | Div255(c.b * a) << 16 | a << 24;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(short(inva));
    const __m128i add = _mm_unpacklo_epi8(_mm_set1_epi32(int(premultiplied)), zero);
    const auto half = [&](__m128i d16) {
        // x / 255 for x up to 255 * 255 is (x + 1 + (x >> 8)) >> 8.
        const __m128i x = _mm_mullo_epi16(d16, weight);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(q, add);
    };
#endif
    for (int y = 0; y < height; ++y, dst += dstStride) {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(dst + x);
            const __m128i d = _mm_loadu_si128(p);
            _mm_storeu_si128(p, _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero))));
        }
#endif
        for (; x < width; ++x) dst[x] = FillOne(dst[x], inva, premultiplied);
    }
}

}  // namespace zb
