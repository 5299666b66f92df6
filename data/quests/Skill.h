#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/items/ItemBase.h"
#include "data/items/Obtain.h"
#include "data/quests/QuestEnums.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class Skill;

// Skills by id; shared and immutable once read.
using SkillDic = std::map<uint32_t, std::shared_ptr<const Skill>>;

// One level of a catalogue skill.
class Skill {
public:
    uint32_t _id = 0;  // a SkillId
    int32_t _lv = 0;
    SkillType _type = SkillType::None;
    // As the server states it; the end of a cooldown is ChaSkill::_endCdTick.
    int32_t _cooldown = 0;
    // The reward of one use; never null. The levels of one catalogue skill
    // share their base's reward unless a level gives its own.
    std::shared_ptr<const Obtain> _obtain = std::make_shared<const Obtain>();

    const Obtain& GetObtain() const { return *_obtain; }

    // "SK_{id}".
    std::string GetSid() const;

    // {"id", "lv", "type", "cooldown", "obtain"}.
    JsonNode ToJson() const;
    static std::shared_ptr<Skill> CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                                 const TeskClock& clock = TeskSystemClock::Instance());
    // Overrides the level, cooldown and reward with the members "lv",
    // "cooldown" and "obtain" that the node has; an absent member leaves the
    // value, a present one that is not an int32 sets 0.
    void CopyFromJson(const JsonNode& node, const ItemDic& itemDic,
                      const TeskClock& clock = TeskSystemClock::Instance());

    // Clears the dictionary; every element stored under its id.
    static void JsonToDic(const JsonNode& node, const ItemDic& itemDic, SkillDic& skillDic,
                          const TeskClock& clock = TeskSystemClock::Instance());
    static JsonNode ListToJson(const std::vector<std::shared_ptr<const Skill>>& items);
};
