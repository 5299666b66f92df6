/*
 * Walks the legal-move tree depth first on one shared board, playing each move, counting below it
 * and taking it back. A failure at any node ends the whole count.
 */
#include "rules/ThaiChessPerft.h"

#include "rules/ThaiChessUtil.h"

namespace {
// A starting reserve, not a limit; longer lists still grow.
constexpr size_t kLevelCapacity = 96;
}

// Growing the outer vector would invalidate references held by callers. The first call uses the
// greatest depth and creates all smaller levels, so recursion never grows it.
ChessMoveDatas& ThaiChessPerft::MovesAt(int32_t depth) {
    const auto index = static_cast<size_t>(depth);
    while (_levelMoveDatas.size() <= index) {
        _levelMoveDatas.emplace_back().reserve(kLevelCapacity);
    }
    return _levelMoveDatas[index];
}

bool ThaiChessPerft::CountNode(ThaiChessPlaySide playSide, int32_t depth, uint64_t& leaves) {
    ChessMoveDatas& moveDatas = MovesAt(depth);
    moveDatas.clear();
    if (!_board.GetPlayerChessMovableDatas(playSide, moveDatas)) return false;
    // The list size is already the leaf count, so the last moves need not be played.
    if (depth == 1) {
        leaves += moveDatas.size();
        return true;
    }
    const ThaiChessPlaySide next = ThaiChessUtil::GetFoePlaySide(playSide);
    for (const ChessMoveData& moveData : moveDatas) {
        if (!_board.MoveChessInBoard(moveData, true)) return false;
        const bool ok = CountNode(next, depth - 1, leaves);
        // The move is taken back before ok is tested, so a failure below does not leave it on the
        // board.
        if (!_board.RevertMoveChessInBoard(moveData) || !ok) return false;
    }
    return true;
}

std::optional<uint64_t> ThaiChessPerft::Count(ThaiChessPlaySide playSide, int32_t depth) {
    if (depth <= 0) return 1;
    uint64_t leaves = 0;
    if (!CountNode(playSide, depth, leaves)) return std::nullopt;
    return leaves;
}

std::optional<std::vector<std::pair<ChessMoveData, uint64_t>>> ThaiChessPerft::Divide(
    ThaiChessPlaySide playSide, int32_t depth) {
    ChessMoveDatas rootMoves;
    if (!_board.GetPlayerChessMovableDatas(playSide, rootMoves)) return std::nullopt;
    std::vector<std::pair<ChessMoveData, uint64_t>> counts;
    counts.reserve(rootMoves.size());
    for (const ChessMoveData& moveData : rootMoves) {
        uint64_t leaves = 1;
        if (depth > 1) {
            if (!_board.MoveChessInBoard(moveData, true)) return std::nullopt;
            leaves = 0;
            const bool ok = CountNode(ThaiChessUtil::GetFoePlaySide(playSide), depth - 1, leaves);
            if (!_board.RevertMoveChessInBoard(moveData) || !ok) return std::nullopt;
        }
        counts.emplace_back(moveData, leaves);
    }
    return counts;
}
