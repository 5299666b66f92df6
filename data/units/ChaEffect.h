#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "data/units/SubEffect.h"
#include "data/units/Unit.h"
#include "data/units/UnitEnums.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class ChaEffect;

// The player's effects by effect id.
using ChaEffectDic = std::map<uint32_t, ChaEffect>;

// A lasting effect held by, or granted to, a player. Held by value: copies
// are deep.
class ChaEffect {
public:
    uint32_t _id = 0;  // an EffectId
    EffectSource _src = EffectSource::None;
    Unit _unit;
    std::vector<SubEffect> _subEffs;

    // {"id", "src", "unit", "subEffs" (only when there are any)}.
    JsonNode ToJson() const;
    static ChaEffect CreateFromJson(const JsonNode& node);
    ChaEffect Clone() const { return *this; }

    bool IsEffect(EffectId id) const { return _id == static_cast<uint32_t>(id); }

    // Clears the dictionary; stores each element of the array whose unit is
    // valid now under its id. A later valid element replaces an earlier one;
    // an invalid one is skipped and removes nothing.
    static void JsonToDic(const JsonNode& node, ChaEffectDic& chaEffDic,
                          const TeskClock& clock = TeskSystemClock::Instance());
    static JsonNode DicToJson(const ChaEffectDic& effectDic);

    static JsonNode ListToJson(const std::vector<ChaEffect>& effs);
    // Clears the list, then appends, in order, each element whose unit is valid.
    static void JsonToList(const JsonNode& node, std::vector<ChaEffect>& chaEffs,
                           const TeskClock& clock = TeskSystemClock::Instance());

    bool operator==(const ChaEffect&) const = default;
};
