#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "data/quests/QuestEnums.h"
#include "framework/json/TeskJsonFwd.h"

class Condition;

using ConditionDic = std::map<uint32_t, Condition>;

// One condition of a quest: in a catalogue quest _count is the target, in a
// player's quest the count reached.
class Condition {
public:
    uint32_t _id = 0;  // a ConditionId
    int32_t _count = 0;

    Condition() = default;
    Condition(uint32_t id, int32_t count) : _id(id), _count(count) {}

    JsonNode ToJson() const;
    static Condition CreateFromJson(const JsonNode& node);
    Condition Clone() const { return *this; }

    static JsonNode ListToJson(const std::vector<Condition>& conds);
    // Clears the list, then appends every element of the array in order.
    static void JsonToList(const JsonNode& node, std::vector<Condition>& conds);
    static JsonNode DicToJson(const ConditionDic& condDic);
    // Clears the dictionary; every element stored under its id, later ones
    // replacing earlier ones.
    static void JsonToDic(const JsonNode& node, ConditionDic& condDic);
    // Clears the destination, then appends a clone of each source item.
    static void CloneList(const std::vector<Condition>& srcList, std::vector<Condition>& destList);

    bool operator==(const Condition&) const = default;
};
