#pragma once

#include <istream>
#include <optional>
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

// Openings from a text: one opening a line, its moves from the starting
// position separated by spaces; empty lines and lines starting with '#' are
// skipped. Refused (with the line number in `error`) when a line holds a
// word that is no move text; legality is checked when a match starts.
std::optional<std::vector<Opening>> ReadOpenings(std::istream& in, std::string& error);
