#pragma once

#include <string>

#include "rules/ThaiChessBoard.h"

// The board as text, seen from `bottomSide` (Player1: rank 1 at the bottom,
// file a on the left). Pieces use the FEN letters, upper case for Player1;
// a promoted pawn shows as "M~".
class BoardText {
public:
    static std::string Draw(const ThaiChessBoard& board, ThaiChessPlaySide bottomSide);
};
