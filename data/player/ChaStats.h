#pragma once

#include <cstdint>
#include <optional>

#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJsonFwd.h"

class TeskByte;

// A player's win/loss record and rating points.
class ChaStats {
public:
    // Body of the binary record: four int32 counts, two doubles.
    static constexpr int32_t BODY_SIZE = 32;

    int32_t _win = 0;
    int32_t _lose = 0;
    int32_t _draw = 0;
    int32_t _leave = 0;
    double _point = 0.0;
    double _highestPoint = 0.0;

    void Clear();
    // Adds each of the six fields (the highest point included).
    void Add(const ChaStats& addStats);
    // Wins, losses and draws; matches left are not counted.
    int32_t GetTotalPlay() const;

    // Writes "win", "lose", "draw", "leave", "point", "highestPoint" into `node`.
    void WriteToJson(JsonNode& node) const;
    JsonNode ToJson() const;
    static ChaStats CreateFromJson(const JsonNode& node);

    ByteArray ToByteData() const;
    // The record, or 00 00 00 00 for null.
    static ByteArray ToByteData(const ChaStats* info);
    // None for an absent record; throws TeskByteError on a truncated one.
    static std::optional<ChaStats> CreateFromByteData(TeskByte& reader);

    bool operator==(const ChaStats&) const = default;
};
