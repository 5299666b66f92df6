#pragma once

#include <string>

class ChessGameData;

// The checks a game record read from outside (a save file, a host's game)
// must pass before a controller takes it: what a record written by the rules
// engine always satisfies and what the board model relies on without looking.
// The history is checked separately, by taking it back on a grid.
class ChessGameCheck {
public:
    // False with the reason when the record does not fit:
    // - the side to move is neither player;
    // - a piece id appears twice, or a piece lies in the other side's list;
    // - a side has no King or more than one, or its King is dead;
    // - any piece, dead or alive, names a square off the board;
    // - the count fields lie outside what the counting rules can produce
    //   (no count: all four are zero; a count: its side is a player, its
    //   limit 1..64 and its number 1..65).
    static bool IsConsistent(const ChessGameData& data, std::string& reason);
};
