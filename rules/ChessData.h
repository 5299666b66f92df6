#pragma once

#include <cstdint>
#include <memory>

#include "framework/json/TeskJsonSerial.h"
#include "rules/ThaiChessEnums.h"

// One piece. A Pawn keeps type Pawn after promotion; `_isPromote` then makes
// it move like a Queen.
class ChessData : public TeskJsonSerial {
public:
    uint32_t _id = 0;
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    ThaiChessType _type = ThaiChessType::None;
    bool _isDead = false;
    bool _isPromote = false;
    int32_t _x = 0;
    int32_t _y = 0;

    uint32_t GetId() const override { return _id; }
    std::unique_ptr<ChessData> Clone() const { return std::make_unique<ChessData>(*this); }

    // "id", "type", "playSide", "isDead", "isPromote", "x", "y"; booleans as 0/1.
    JsonNode ToJson() const override;
    // Fails only on an absent node.
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override;
};
