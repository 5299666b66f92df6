#pragma once

#include <cstdint>
#include <memory>

#include "framework/json/TeskJsonSerial.h"
#include "rules/ThaiChessEnums.h"

// One entry of the history: a move (data ChessMoveData) or the start of a
// count (data ChessCountingData). Data may be missing when a saved entry could
// not be read.
class ChessActionData : public TeskJsonSerial {
public:
    ChessActionType _type = ChessActionType::None;
    // For a move: the mover's remaining think time (ms) when it was recorded.
    int32_t _time = 0;
    std::shared_ptr<TeskJsonSerial> _data;

    ChessActionData() = default;
    ChessActionData(ChessActionType type, int32_t time, std::shared_ptr<TeskJsonSerial> data)
        : _type(type), _time(time), _data(std::move(data)) {}

    // "type", "time", and "data" when there is data.
    JsonNode ToJson() const override;

    // Fails only on an absent node. `additional` is passed on to the move
    // record (it resolves piece ids); data that cannot be read leaves `_data`
    // null while the action itself is kept.
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override;
};
