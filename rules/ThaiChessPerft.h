#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rules/ThaiChessBoard.h"

// Counts the leaves of the legal-move tree below a position (depth 0 is 1).
// Every node lists its legal moves exactly as a turn start does and plays
// them as test moves on the one board; no end-of-game rule cuts the tree.
class ThaiChessPerft {
public:
    explicit ThaiChessPerft(ThaiChessBoard& board) : _board(board) {}

    // None when the legality filter failed somewhere in the tree.
    std::optional<uint64_t> Count(ThaiChessPlaySide playSide, int32_t depth);

    // The count below each legal move of the root, in generation order.
    std::optional<std::vector<std::pair<ChessMoveData, uint64_t>>> Divide(ThaiChessPlaySide playSide,
                                                                          int32_t depth);

private:
    bool CountNode(ThaiChessPlaySide playSide, int32_t depth, uint64_t& leaves);
    ChessMoveDatas& MovesAt(int32_t depth);

    ThaiChessBoard& _board;
    // One move list per depth, reused across the whole tree.
    std::vector<ChessMoveDatas> _levelMoveDatas;
};
