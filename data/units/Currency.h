#pragma once

#include <cstdint>
#include <optional>

#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJsonFwd.h"

class TeskByte;

// The player's two soft currencies.
class Currency {
public:
    // Body of the binary record: int32 coins, int32 gems.
    static constexpr int32_t BODY_SIZE = 8;

    int32_t _coin = 0;
    int32_t _gem = 0;

    Currency() = default;
    Currency(int32_t coin, int32_t gem) : _coin(coin), _gem(gem) {}

    // Coins to coins and gems to gems (saturating at the int32 limits).
    void Add(const Currency& addCcy);
    void Clear();

    JsonNode ToJson() const;
    // Missing members give 0.
    static Currency CreateFromJson(const JsonNode& node);

    ByteArray ToByteData() const;
    // The record, or 00 00 00 00 for a null currency.
    static ByteArray ToByteData(const Currency* ccy);
    // None for an absent record. Throws TeskByteError on a truncated record.
    static std::optional<Currency> CreateFromByteData(TeskByte& reader);

    bool operator==(const Currency&) const = default;
};
