#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/json/TeskJsonSerial.h"
#include "rules/ChessData.h"

// One side: its pieces in their fixed order (dead ones included), its King,
// the check flag of its last turn start and its remaining think time.
class ChessPlayerData : public TeskJsonSerial {
public:
    std::vector<std::unique_ptr<ChessData>> _chessDatas;
    // Points into `_chessDatas`; null when the side has no King.
    ChessData* _kingChessData = nullptr;
    bool _isKingCheck = false;
    int32_t _thinkTime = 0;

    ChessPlayerData() = default;
    ChessPlayerData(const ChessPlayerData&) = delete;
    ChessPlayerData& operator=(const ChessPlayerData&) = delete;

    void Clear();
    // Exchanges every field with `other`; the pieces keep their addresses.
    void Swap(ChessPlayerData& other);

    // "chessDatas", "isKingCheck" (0/1), "thinkTime".
    JsonNode ToJson() const override;
    // The King becomes the last piece of type King in the list.
    bool FromJson(const JsonNode& node, const TeskJsonContext* additional) override;
};
