#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/search/Bitboard.h"

namespace search {

// What a "go" command asks for. Absent limits are 0.
struct SearchLimits {
    int depth = 0;
    uint64_t nodes = 0;
    int64_t moveTimeMs = 0;
    int64_t timeMs[2] = {0, 0};       // wtime, btime
    int64_t incrementMs[2] = {0, 0};  // winc, binc
    int movesToGo = 0;
    bool infinite = false;
    bool ponder = false;
    std::optional<int> perftDepth;  // "go perft N": count, do not search

    bool HasClock(Color color) const { return timeMs[color] > 0 || incrementMs[color] > 0; }
};

// Reads the words after "go". Unknown words are skipped; a word that needs
// a number and has none (or a negative one) makes the command refused.
std::optional<SearchLimits> ParseGoCommand(std::string_view arguments, std::string& error);

// The time to spend on one move for the side to move: "movetime" when
// given, else a share of its clock (a thirtieth, or the moves to go plus
// one) and most of its increment, never more than the clock less a safety
// margin; 0 when the search has no time limit.
int64_t MoveTimeBudgetMs(const SearchLimits& limits, Color sideToMove);

}  // namespace search
