#pragma once

// Min and max of four floats side by side, for the step's SSE code, with std::min's and
// std::max's results lane by lane, not-a-number included. SSE's own minps and maxps give them
// with the operands swapped. Under WebAssembly, emscripten's SSE header makes each of them a
// comparison and a select; WebAssembly's pmin and pmax are std::min and std::max exactly, one
// instruction each.

#include "engine/physics/Collision.hpp"

#if defined(__SSE2__)
#include <xmmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace zb::physics {

// b where b < a, else a.
ZB_STEP_INLINE inline __m128 LaneMin(__m128 a, __m128 b)
{
#if defined(__wasm_simd128__)
    return static_cast<__m128>(wasm_f32x4_pmin(static_cast<v128_t>(a), static_cast<v128_t>(b)));
#else
    return _mm_min_ps(b, a);
#endif
}

// b where a < b, else a.
ZB_STEP_INLINE inline __m128 LaneMax(__m128 a, __m128 b)
{
#if defined(__wasm_simd128__)
    return static_cast<__m128>(wasm_f32x4_pmax(static_cast<v128_t>(a), static_cast<v128_t>(b)));
#else
    return _mm_max_ps(b, a);
#endif
}

}  // namespace zb::physics
#endif
