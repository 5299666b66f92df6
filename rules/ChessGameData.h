#pragma once

#include <cstdint>

#include "framework/json/TeskJson.h"
#include "rules/ChessBoardData.h"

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

    void ClearCounting();
    // After a move, while `_turnPlaySide` is still the mover.
    void IncreaseCounting();
    // After taking a move back, while `_turnPlaySide` is still the side that
    // was to move after it.
    void RollbackCounting();
    void Clear();

    // "board", "turnPlaySide", "winPlaySide", "end", "countingPlaySide",
    // "countingType", "countingCount", "countingNum".
    JsonNode ToJson() const;
    void FromJson(const JsonNode& node);
};
