#pragma once

#include "rules/search/SearchPosition.h"

namespace search {

// Piece values in centipawns. A promoted pawn is worth a little less than a
// queen (it counts as a pawn for the counting rules, which makes it the
// piece a defender wants to see on the board).
inline constexpr int kPieceValue[kKindCount] = {0, 100, 190, 200, 270, 320, 520, 0};

// The static score of a position from the side to move's view, in
// centipawns: material, piece-square tables, pawn structure, mobility of the
// Rooks and Knights, King safety in the middle game and King activity in the
// ending; a won ending against a lone King drives that King to the edge.
// While a draw count runs, the stronger side's advantage shrinks with the
// moves it has left, so the search prefers converting early.
int Evaluate(const Position& position);

// The material the side has on the board (the King not counted).
int MaterialOf(const Position& position, Color color);

}  // namespace search
