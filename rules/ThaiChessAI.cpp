/*
 * Picks the computer's move in one pass over the controller's legal moves and starts a draw count
 * for it. Both need Init first and otherwise give null or None. The returned pointer leads into
 * the controller's list and must not be used once that list changes.
 */
#include "rules/ThaiChessAI.h"

#include <memory>

#include "rules/ChessData.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessRandom.h"

ThaiChessAI::ThaiChessAI() {
    // Shared ownership lets the function object be copied, as std::function requires, with its
    // copies drawing from one source.
    auto random = std::make_shared<ThaiChessRandom>(ThaiChessRandom::FromDevice());
    _randomRange = [random](int32_t minInclusive, int32_t maxExclusive) {
        return random->Range(minInclusive, maxExclusive);
    };
}

ThaiChessAI::ThaiChessAI(RandomRange randomRange) : _randomRange(std::move(randomRange)) {}

const ChessMoveData* ThaiChessAI::GetAIMoveData() const {
    if (!_chessCtrl) return nullptr;
    const ChessMoveDatas& moveDatas = _chessCtrl->_movableDatas;
    if (moveDatas.empty()) return nullptr;

    const ChessMoveData* capture = nullptr;
    for (const ChessMoveData& moveData : moveDatas) {
        const ChessData* killChessData = moveData._killChessData;
        if (!killChessData) continue;
        if (killChessData->_type == ThaiChessType::Rook || killChessData->_type == ThaiChessType::Knight) {
            return &moveData;
        }
        // Keep scanning: a Rook or Knight further on still wins over this capture.
        capture = &moveData;
    }
    if (capture) return capture;

    const int32_t count = static_cast<int32_t>(moveDatas.size());
    // With a single move the range is 0 to 0, which yields index 0.
    int32_t index = _randomRange(0, count - 1);
    // A source that breaks its contract must not make us read past the list.
    if (index < 0 || index >= count) index = 0;
    return &moveDatas[static_cast<size_t>(index)];
}

CountingType ThaiChessAI::StartDrawCountIfAllowed() const {
    if (!_chessCtrl) return CountingType::None;
    return _chessCtrl->StartAllowedDrawCount(_chessCtrl->_data._turnPlaySide);
}
