#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/items/ItemBase.h"
#include "data/quests/Skill.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

// The skill catalogue, each skill expanded into its levels.
class SkillProvider {
public:
    // Skill id to the skill's levels, level 1 first.
    std::map<uint32_t, std::vector<std::shared_ptr<const Skill>>> skillsDic;

    // Rebuilds skillsDic from the catalogue array: each element is a base
    // skill whose "lvs" objects each make one level (a copy of the base with
    // the level's own members). The base itself is not stored. A root that
    // is not an array leaves the provider empty.
    void Load(const JsonNode& rootNode, const ItemDic& itemDic,
              const TeskClock& clock = TeskSystemClock::Instance());
    void Clear() { skillsDic.clear(); }

    // The levels of one catalogue element (from its "lvs" array; none when
    // it has no such array).
    static std::vector<std::shared_ptr<const Skill>> CreateSkillLevels(
        const Skill& skillBase, const JsonNode& node, const ItemDic& itemDic,
        const TeskClock& clock = TeskSystemClock::Instance());
    // One level: the base's id, level, type, cooldown and (shared) reward,
    // then the level object's own members.
    static std::shared_ptr<Skill> CreateSkillLevel(const Skill& skillBase, const JsonNode& node,
                                                   const ItemDic& itemDic,
                                                   const TeskClock& clock = TeskSystemClock::Instance());

    // The level at position `lv` (1 is the first) of skill `id`; the first
    // level for any other `lv`; null for id 0, an unknown id or a skill
    // without levels.
    std::shared_ptr<const Skill> ResolveSkill(uint32_t id, int32_t lv) const;
};
