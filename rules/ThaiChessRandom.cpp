/*
 * Draws integers from a 64-bit engine, seeded by the caller or from the device.
 */
#include "rules/ThaiChessRandom.h"

ThaiChessRandom ThaiChessRandom::FromDevice() {
    std::random_device device;
    const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    return ThaiChessRandom(seed);
}

int32_t ThaiChessRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits keeps the full int32 range from overflowing.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // The limit is a multiple of span, so each remainder is equally likely below it.
    uint64_t value = _engine();
    while (value >= limit) value = _engine();
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(value % span));
}
