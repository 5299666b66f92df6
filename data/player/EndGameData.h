#pragma once

#include <cstdint>
#include <optional>

#include "framework/encoding/ByteArray.h"
#include "rules/ThaiChessEnums.h"

class TeskByte;

// How a match ended.
class EndGameData {
public:
    // Body of the binary record: byte end, byte winner side, uint32 winner id.
    static constexpr int32_t BODY_SIZE = 6;

    ThaiChessEnd _end = ThaiChessEnd::None;
    // None for a draw.
    ThaiChessPlaySide _winPlaySide = ThaiChessPlaySide::None;
    // 0 when there is no winner.
    uint32_t _winChaId = 0;

    void Clear();
    bool IsEqual(const EndGameData& endGameData) const { return *this == endGameData; }

    ByteArray ToByteData() const;
    static ByteArray ToByteData(const EndGameData* endGameData);
    // None for an absent record; throws TeskByteError on a truncated one.
    static std::optional<EndGameData> CreateFromByteData(TeskByte& reader);

    bool operator==(const EndGameData&) const = default;
};
