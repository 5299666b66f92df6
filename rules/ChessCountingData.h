#pragma once

#include <memory>

#include "framework/json/TeskJsonSerial.h"
#include "rules/ThaiChessEnums.h"

// Payload of a Counting action of the history.
class ChessCountingData : public TeskJsonSerial {
public:
    CountingType _type = CountingType::None;

    ChessCountingData() = default;
    explicit ChessCountingData(CountingType type) : _type(type) {}

    JsonNode ToJson() const override;
    // Fails on an absent node.
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override;

    // Null for an absent node.
    static std::shared_ptr<ChessCountingData> CreateFromJson(const JsonNode& node);
};
