/*
 * Turns a 64-bit seed into a repeatable stream of 32-bit numbers, from which whole numbers and
 * fractions are drawn. Each draw advances the state, so one extra draw shifts all later results.
 * The static functions forward to the generator of the current engine and share its stream.
 */
#include "engine/core/Random.hpp"

#include "engine/core/Engine.hpp"

namespace zb {

// PCG32 (O'Neill): small state, good statistics, identical on every platform.
void RandomGenerator::Seed(uint64_t seed)
{
    m_state = 0;
    // The increment must be odd for the state to run through its full period of 2^64.
    m_inc = (seed << 1u) | 1u;
    NextU32();
    m_state += seed ^ 0x853c49e6748fea9bULL;
    NextU32();
}

uint32_t RandomGenerator::NextU32()
{
    uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift by 32, which is undefined, into a shift by 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int RandomGenerator::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    // With span 10 the limit is 4294967290, a multiple of 10; draws from there up are thrown away.
    uint32_t r;
    do r = NextU32();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216 and never rounds up to
// 1.
float RandomGenerator::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float RandomGenerator::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

RandomGenerator& Random::Generator() { return Engine::Current().random(); }
void Random::Seed(uint64_t seed) { Generator().Seed(seed); }
int Random::Range(int a, int b) { return Generator().Range(a, b); }
float Random::Range(float a, float b) { return Generator().Range(a, b); }
float Random::Value() { return Generator().Value(); }

}  // namespace zb
