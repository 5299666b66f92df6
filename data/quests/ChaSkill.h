#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/quests/Skill.h"
#include "data/quests/SkillProvider.h"
#include "data/units/Unit.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class ChaSkill;

// The player's skills by skill id.
using ChaSkillDic = std::map<uint32_t, ChaSkill>;

// The player's holding of a skill: the catalogue level (shared), how long or
// how many times it may be used, and when its cooldown ends.
class ChaSkill {
public:
    std::shared_ptr<const Skill> _skill;
    Unit _unit;
    // Ticks at which the current cooldown ends; 0 when none was given.
    int64_t _endCdTick = 0;

    // The skill's id; 0 without a skill.
    uint32_t GetId() const { return _skill ? _skill->_id : 0; }

    // {"id", "lv", "unit", "endCdTick"}.
    JsonNode ToJson() const;
    // A holding of the given level with a None unit and no cooldown.
    static ChaSkill Create(std::shared_ptr<const Skill> skill);
    // The same, then "unit" and "endCdTick" read from the node.
    static ChaSkill Create(const JsonNode& node, std::shared_ptr<const Skill> skill);
    // Resolves ("id", "lv"); none when it does not resolve.
    static std::optional<ChaSkill> CreateFromJson(const JsonNode& node, const SkillProvider& skillProvider);

    // Clears the dictionary; stores each element that resolves and whose
    // unit is valid now.
    static void JsonToDic(const JsonNode& node, const SkillProvider& skillProvider, ChaSkillDic& chaSkillDic,
                          const TeskClock& clock = TeskSystemClock::Instance());
    static JsonNode DicToJson(const ChaSkillDic& chaSkillDic);
    static JsonNode ListToJson(const std::vector<ChaSkill>& chaSkills);

    // The unit is valid and the cooldown has ended (now at or after _endCdTick).
    bool IsCanUse(int64_t nowTick) const { return _unit.CheckValid(nowTick) && nowTick >= _endCdTick; }
    bool IsCanUse(const TeskClock& clock = TeskSystemClock::Instance()) const {
        return IsCanUse(clock.UtcNowTick());
    }
};
