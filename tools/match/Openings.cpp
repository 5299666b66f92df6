/*
 * Supplies the openings for a match, either from a built-in table or from a text. ReadOpenings
 * checks the form of the words without playing them, so a move that is well formed but illegal
 * passes here. Both sources leave the position empty and give moves alone.
 */
#include "tools/match/Openings.h"

#include <sstream>

#include "rules/search/SearchMove.h"

// Four plies each from the start, picked by pick_openings.py: every one
// within 35 centipawns of level at depth 13 by Fairy-Stockfish 11.1 (the
// figure after each line, from the side to move's view).
const std::vector<Opening>& BalancedOpenings() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Opening> kOpenings = {
        {"", {"c3c4", "b6b5", "g3g4", "b8d7"}},  // -1
        {"", {"c3c4", "b6b5", "d3d4", "b8d7"}},  // 3
        {"", {"d3d4", "c6c5", "e3e4", "h6h5"}},  // -18
        {"", {"e3e4", "a6a5", "g3g4", "h6h5"}},  // 8
        {"", {"c3c4", "h6h5", "b1d2", "c6c5"}},  // -13
        {"", {"g3g4", "a6a5", "g1e2", "h6h5"}},  // 13
        {"", {"h3h4", "b6b5", "f3f4", "f6f5"}},  // 28
        {"", {"c3c4", "f6f5", "f3f4", "g8f6"}},  // 34
        {"", {"c3c4", "b6b5", "d3d4", "f6f5"}},  // -3
        {"", {"g1e2", "b8d7", "g3g4", "a6a5"}},  // 23
        {"", {"d3d4", "g8e7", "g3g4", "e6e5"}},  // 24
        {"", {"a3a4", "h6h5", "g3g4", "d6d5"}},  // 7
        {"", {"g3g4", "c6c5", "b3b4", "h6h5"}},  // -32
        {"", {"e3e4", "b8d7", "g3g4", "f6f5"}},  // 31
        {"", {"b1d2", "c6c5", "g1e2", "d6d5"}},  // -19
        {"", {"b3b4", "g6g5", "d3d4", "g8e7"}},  // 10
        {"", {"a3a4", "d6d5", "d3d4", "b8d7"}},  // 31
        {"", {"a3a4", "h6h5", "e3e4", "c6c5"}},  // -4
        {"", {"a3a4", "c6c5", "c3c4", "g6g5"}},  // 32
        {"", {"c3c4", "h6h5", "e3e4", "g8e7"}},  // 1
        {"", {"f3f4", "c6c5", "h3h4", "h6h5"}},  // -23
        {"", {"c3c4", "f6f5", "g1e2", "h6h5"}},  // 28
        {"", {"b3b4", "g8e7", "b1d2", "d6d5"}},  // 9
        {"", {"a3a4", "h6h5", "g1e2", "g8e7"}},  // -10
    };
    return kOpenings;
}

std::optional<std::vector<Opening>> ReadOpenings(std::istream& in, std::string& error) {
    std::vector<Opening> openings;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts skipped lines too, so the number in an error matches the line in the text.
        ++number;
        std::istringstream words(line);
        std::string word;
        Opening opening;
        while (words >> word) {
            // A '#' starts a comment just when no move precedes it on the line; after a move it is
            // parsed like any other word.
            if (opening.moves.empty() && word[0] == '#') break;
            if (!search::ParseMoveText(word)) {
                error = "line " + std::to_string(number) + ": '" + word + "' is not a move";
                return std::nullopt;
            }
            opening.moves.push_back(word);
        }
        if (!opening.moves.empty()) openings.push_back(std::move(opening));
    }
    // A text of blank lines and comments is refused, so a successful result holds at least one
    // opening. Callers may therefore take a remainder by its size.
    if (openings.empty()) {
        error = "no openings";
        return std::nullopt;
    }
    return openings;
}
