#pragma once

#include <cstdint>

#include "data/player/PlayerEnums.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJsonFwd.h"
#include "rules/ThaiChessEnums.h"

class TeskByte;

// What kind of match is wanted.
class FindInfo {
public:
    // Body of the binary record: int32, byte, int32, int32, byte.
    static constexpr int32_t BODY_SIZE = 14;

    int32_t _channelId = 0;
    ThaiChessPlaySide _playSide = ThaiChessPlaySide::None;
    int32_t _thinkTimeMinute = 0;
    // Largest accepted difference of rating points (0: no limit).
    int32_t _limitDiffPoint = 0;
    RatingType _ratingType = RatingType::None;

    void Clear();

    // Writes "channelId", "playSide", "thinkTimeMinute", "limitDiffPoint",
    // "ratingType" into `node`.
    void WriteToJson(JsonNode& node) const;
    JsonNode ToJson() const;
    // A null node gives all fields 0.
    static FindInfo CreateFromJson(const JsonNode& node);

    ByteArray ToByteData() const;
    static ByteArray ToByteData(const FindInfo* findInfo);
    // Always a record: all fields 0 for an absent one. Throws TeskByteError
    // on a truncated record.
    static FindInfo CreateFromByteData(TeskByte& reader);

    bool operator==(const FindInfo&) const = default;
};
