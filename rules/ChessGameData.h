#pragma once

#include <cstdint>

#include "framework/json/TeskJsonFwd.h"
#include "rules/ChessBoardData.h"

// The draw count of a game at one moment.
struct ChessCountingState {
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    CountingType _type = CountingType::None;
    int32_t _count = 0;
    int32_t _num = 0;

    bool operator==(const ChessCountingState&) const = default;
};

// The whole game: the board record, who is to move, how the game ended and
// the running draw count.
class ChessGameData {
public:
    ChessBoardData _board;
    ThaiChessPlaySide _turnPlaySide = ThaiChessPlaySide::None;
    ThaiChessPlaySide _winPlaySide = ThaiChessPlaySide::None;
    ThaiChessEnd _end = ThaiChessEnd::None;
    ThaiChessPlaySide _countingPlaySide = ThaiChessPlaySide::None;
    CountingType _countingType = CountingType::None;
    // The count number that, once exceeded, ends the game as a draw.
    int32_t _countingCount = 0;
    int32_t _countingNum = 0;

    bool IsCounting() const { return _countingType != CountingType::None; }

    ChessCountingState GetCountingState() const {
        return {_countingPlaySide, _countingType, _countingCount, _countingNum};
    }
    void SetCountingState(const ChessCountingState& state) {
        _countingPlaySide = state._playSide;
        _countingType = state._type;
        _countingCount = state._count;
        _countingNum = state._num;
    }
    void ClearCounting();
    // After a move, while `_turnPlaySide` is still the mover.
    void IncreaseCounting();
    // After taking a move back, while `_turnPlaySide` is still the side that
    // was to move after it.
    void RollbackCounting();
    void Clear();
    void Swap(ChessGameData& other);

    // "board", "turnPlaySide", "winPlaySide", "end", "countingPlaySide",
    // "countingType", "countingCount", "countingNum".
    JsonNode ToJson() const;
    void FromJson(const JsonNode& node);
};
