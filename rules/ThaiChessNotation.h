#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/ThaiChessBoard.h"

// Coordinate notation: a square is its file letter and rank digit ("a1" is
// x 0, y 0); a move is its source square followed by its target ("a3a4").
class ThaiChessNotation {
public:
    struct Square {
        int32_t _x = 0;
        int32_t _y = 0;
    };
    struct MoveText {
        Square _from;
        Square _to;
    };

    static std::string SquareText(int32_t x, int32_t y);
    static std::string MoveDataText(const ChessMoveData& moveData);
    // Moves separated by single spaces, in list order.
    static std::string MoveListText(const ChessMoveDatas& moveDatas);

    // Reads "a1".."h8" (file letters in either case).
    static std::optional<Square> ParseSquare(std::string_view text);
    static std::optional<MoveText> ParseMove(std::string_view text);
    // The first move of the list from the source to the target square of `move`.
    static const ChessMoveData* FindMove(const ChessMoveDatas& moveDatas, const MoveText& move);
};
