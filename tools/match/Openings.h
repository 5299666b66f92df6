#pragma once

#include <string>
#include <vector>

// A start for a match game: a position (empty for the starting position)
// and the moves played from it.
struct Opening {
    std::string fen;
    std::vector<std::string> moves;
};

// Short, level openings; each is played twice in a match, colours swapped.
const std::vector<Opening>& BalancedOpenings();
