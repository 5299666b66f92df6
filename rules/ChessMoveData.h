#pragma once

#include <cstdint>

#include "framework/json/TeskJsonSerial.h"

class ChessData;

// One move, as generated and as kept in the history. The pieces belong to the
// board record; a move only points at them.
class ChessMoveData : public TeskJsonSerial {
public:
    ChessData* _chessData = nullptr;
    int32_t _toX = 0;
    int32_t _toY = 0;
    int32_t _fromX = 0;
    int32_t _fromY = 0;
    bool _isPromote = false;
    ChessData* _killChessData = nullptr;

    ChessMoveData() = default;
    ChessMoveData(ChessData* chessData, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                  ChessData* killChessData)
        : _chessData(chessData),
          _toX(toX),
          _toY(toY),
          _fromX(fromX),
          _fromY(fromY),
          _killChessData(killChessData) {}

    // "chessId", "isPromote", "killChessId" (captures only), "toX", "toY", "fromX", "fromY".
    JsonNode ToJson() const override;

    // `additional` must wrap the game's ChessDataDic (TeskJsonRef<ChessDataDic>).
    // Fails when it does not, or when "chessId" is not in it. A "killChessId"
    // that is 0 or not in it means no capture.
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override;
};
