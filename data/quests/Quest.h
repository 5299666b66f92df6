#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/items/ItemBase.h"
#include "data/items/Obtain.h"
#include "data/quests/Condition.h"
#include "data/quests/QuestEnums.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class Quest;

// The quest catalogue by id; shared and immutable once read.
using QuestDic = std::map<uint32_t, std::shared_ptr<const Quest>>;

// A catalogue quest: targets and a reward.
class Quest {
public:
    uint32_t _id = 0;
    QuestType _type = QuestType::None;
    ClaimType _claimType = ClaimType::None;
    Obtain _obtain;
    // The targets, in order.
    std::vector<Condition> _conds;

    // "Q_{id}".
    std::string GetSid() const;

    // {"id", "type", "claimType", "obtain", "conds"}.
    JsonNode ToJson() const;
    // The reward is read against the item catalogue.
    static std::shared_ptr<Quest> CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                                 const TeskClock& clock = TeskSystemClock::Instance());
    // Clears the dictionary; every element of the array stored under its id.
    static void JsonToDic(const JsonNode& node, const ItemDic& itemDic, QuestDic& questDic,
                          const TeskClock& clock = TeskSystemClock::Instance());
    static JsonNode DicToJson(const QuestDic& questDic);
};
