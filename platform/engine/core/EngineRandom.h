#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace platform {

// The engine's random source; tests seed it.
class EngineRandom {
public:
    EngineRandom() : _generator(std::random_device{}()) {}

    void SetSeed(uint32_t seed) { _generator.seed(seed); }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range
    // is empty.
    int Range(int minInclusive, int maxExclusive);
    // A number in [min, max].
    float Range(float min, float max);

private:
    std::mt19937 _generator;
};

}  // namespace platform
