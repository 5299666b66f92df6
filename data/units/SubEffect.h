#pragma once

#include <cstdint>
#include <vector>

#include "data/units/UnitEnums.h"
#include "framework/json/TeskJsonFwd.h"

// One part of a lasting effect; carried for the server.
class SubEffect {
public:
    SubEffectId _id = SubEffectId::None;
    int32_t _val = 0;

    JsonNode ToJson() const;
    static SubEffect CreateFromJson(const JsonNode& node);
    SubEffect Clone() const { return *this; }

    // Appends each item's object to `nodeArr` (made an array when null).
    static void ListToJsonArray(const std::vector<SubEffect>& items, JsonNode& nodeArr);
    // Appends every element of the array to `items` without clearing it; a
    // node that is not an array adds nothing.
    static void JsonArrayToList(const JsonNode& nodeArr, std::vector<SubEffect>& items);
    // Clears the destination, then appends a clone of each source item.
    static void CloneList(const std::vector<SubEffect>& srcList, std::vector<SubEffect>& destList);

    bool operator==(const SubEffect&) const = default;
};
