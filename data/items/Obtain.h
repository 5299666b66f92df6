#pragma once

#include <optional>
#include <vector>

#include "data/items/ChaItem.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

// What an offer, a quest or a skill gives.
class Obtain {
public:
    std::vector<ChaEffect> _chaEffs;
    std::vector<ChaItem> _chaItems;
    // None when nothing in currency is given.
    std::optional<Currency> _ccy;

    // {"effects", "items" (each only when not empty), "ccy" (only when given)}.
    JsonNode ToJson() const;
    // Effects and items are read with their list readers, so expired entries
    // and unknown item ids are dropped; "ccy" is read when present.
    static Obtain CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                 const TeskClock& clock = TeskSystemClock::Instance());

    bool operator==(const Obtain&) const = default;
};
