#pragma once

#include <array>
#include <cstdint>

#include "rules/search/SearchMove.h"

namespace search {

// Fixed random keys for position hashing: one per piece code and square, one
// for Black to move. The same on every run and platform.
struct ZobristKeys {
    std::array<std::array<uint64_t, 64>, 16> piece;
    uint64_t blackToMove;
};

constexpr ZobristKeys MakeZobristKeys() {
    ZobristKeys keys{};
    uint64_t state = 0x6D616B72756B2031ULL;
    auto next = [&state]() {
        // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (auto& squares : keys.piece) {
        for (auto& key : squares) key = next();
    }
    keys.blackToMove = next();
    return keys;
}

inline constexpr ZobristKeys kZobrist = MakeZobristKeys();

}  // namespace search
