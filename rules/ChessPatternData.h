#pragma once

#include <cstdint>
#include <vector>

#include "framework/json/TeskJsonSerial.h"
#include "rules/ChessData.h"
#include "rules/ChessPieceCopies.h"

// One position of the repetition window: the live pieces with their squares
// and the side that had just moved, with how often it occurred. The pieces
// are private copies, so later moves do not change the record.
class ChessPatternData : public TeskJsonSerial {
public:
    int32_t _count = 0;
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    ChessPieceCopies _chessDataDic;

    void Assign(ThaiChessPlaySide playSide, const std::vector<ChessData*>& aliveChessDatas);

    // Patterns are not part of a saved game; this form serves diagnostics:
    // "count", "playSide", "chessDatas".
    JsonNode ToJson() const override;
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override;
};
