#pragma once

#include <cstdint>
#include <random>

// A seedable integer source. The same seed yields the same sequence on every
// platform (the engine's output is fixed by the standard and the range
// reduction is our own).
class ThaiChessRandom {
public:
    explicit ThaiChessRandom(uint64_t seed) : _engine(seed) {}

    // Seeded from the operating system's random device.
    static ThaiChessRandom FromDevice();

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);

private:
    std::mt19937_64 _engine;
};
