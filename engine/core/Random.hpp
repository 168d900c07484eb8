#pragma once
// The one seedable generator of the game (through the current engine): the same seed and the
// same inputs give the same game. Range(a, b) is uniform over a .. b-1 and needs no std
// distribution, so results do not depend on the standard library's implementation.
#include <cstdint>

namespace zb {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0x5a1b2c3dULL) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    float Value();                                  // 0 <= v < 1
    float Range(float minInclusive, float maxInclusive);

private:
    uint64_t m_state = 0;
    uint64_t m_inc = 0;
};

class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static RandomGenerator& Generator();
};

}  // namespace zb
