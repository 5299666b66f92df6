/*
 * Draws uniform numbers from one generator; an empty range returns its minimum without advancing
 * the sequence.
 */
#include "platform/engine/core/EngineRandom.h"

namespace platform {

int EngineRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Both ends of this distribution are inclusive: Range(0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(_generator);
}

float EngineRandom::Range(float min, float max) {
    if (max <= min) return min;
    // This distribution excludes its upper bound, so the bound steps to the next float towards max
    // + 1.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(_generator);
}

}  // namespace platform
