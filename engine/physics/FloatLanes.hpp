#pragma once

// std::min and std::max of floats, for the step: the same results bit for bit, not-a-number and
// signed zeros included, on every build, without branches. SSE's minps and maxps give them with
// the operands swapped. Under WebAssembly, emscripten's SSE header makes each of those a
// comparison and a select, and the engine runs a scalar pick as a branch (a coin toss where it
// depends on which way a ball moves); WebAssembly's pmin and pmax are std::min and std::max
// exactly, one instruction each, in a lane as well as in four.

#include "engine/physics/Collision.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace zb::physics {

// std::min(a, b): b where b < a, else a.
ZB_STEP_INLINE inline float PickMin(float a, float b)
{
#if defined(__wasm_simd128__)
    return wasm_f32x4_extract_lane(wasm_f32x4_pmin(wasm_f32x4_splat(a), wasm_f32x4_splat(b)), 0);
#else
    return std::min(a, b);
#endif
}

// std::max(a, b): b where a < b, else a.
ZB_STEP_INLINE inline float PickMax(float a, float b)
{
#if defined(__wasm_simd128__)
    return wasm_f32x4_extract_lane(wasm_f32x4_pmax(wasm_f32x4_splat(a), wasm_f32x4_splat(b)), 0);
#else
    return std::max(a, b);
#endif
}

#if defined(__SSE2__)
// PickMin lane by lane.
ZB_STEP_INLINE inline __m128 LaneMin(__m128 a, __m128 b)
{
#if defined(__wasm_simd128__)
    return static_cast<__m128>(wasm_f32x4_pmin(static_cast<v128_t>(a), static_cast<v128_t>(b)));
#else
    return _mm_min_ps(b, a);
#endif
}

// PickMax lane by lane.
ZB_STEP_INLINE inline __m128 LaneMax(__m128 a, __m128 b)
{
#if defined(__wasm_simd128__)
    return static_cast<__m128>(wasm_f32x4_pmax(static_cast<v128_t>(a), static_cast<v128_t>(b)));
#else
    return _mm_max_ps(b, a);
#endif
}
#endif

}  // namespace zb::physics
