/*
 * Builds the catalogue of skill levels and looks levels up in it. Load reads each element as a
 * base skill, and one copy of that base is made per "lvs" object, with the object's members laid
 * over it. ResolveSkill hands out shared pointers, so a level already resolved outlives a later
 * Load or Clear.
 */
#include "data/quests/SkillProvider.h"

#include "data/common/TCDataJson.h"

void SkillProvider::Load(const JsonNode& rootNode, const ItemDic& itemDic, const TeskClock& clock) {
    skillsDic.clear();
    TCDataJson::ForEach(rootNode, [&](const JsonNode& element) {
        const auto skillBase = Skill::CreateFromJson(element, itemDic, clock);
        // A repeated id replaces the earlier levels as a whole, even with an empty list.
        skillsDic.insert_or_assign(skillBase->_id, CreateSkillLevels(*skillBase, element, itemDic, clock));
    });
}

std::vector<std::shared_ptr<const Skill>> SkillProvider::CreateSkillLevels(const Skill& skillBase,
                                                                           const JsonNode& node,
                                                                           const ItemDic& itemDic,
                                                                           const TeskClock& clock) {
    std::vector<std::shared_ptr<const Skill>> levels;
    TCDataJson::ForEach(TCDataJson::Member(node, "lvs"), [&](const JsonNode& levelNode) {
        levels.push_back(CreateSkillLevel(skillBase, levelNode, itemDic, clock));
    });
    return levels;
}

std::shared_ptr<Skill> SkillProvider::CreateSkillLevel(const Skill& skillBase, const JsonNode& node,
                                                       const ItemDic& itemDic, const TeskClock& clock) {
    auto level = std::make_shared<Skill>(skillBase);
    level->CopyFromJson(node, itemDic, clock);
    return level;
}

std::shared_ptr<const Skill> SkillProvider::ResolveSkill(uint32_t id, int32_t lv) const {
    if (id == 0) return nullptr;
    const auto it = skillsDic.find(id);
    if (it == skillsDic.end() || it->second.empty()) return nullptr;
    const auto& levels = it->second;
    // lv is a position, not a match on _lv. It is checked against 1 before the cast, as a negative
    // value would become a huge size_t. With three levels, 3 gives index 2, while 0, -1 and 4 fall
    // through to the first.
    if (lv >= 1 && static_cast<size_t>(lv) <= levels.size()) return levels[static_cast<size_t>(lv) - 1];
    return levels.front();
}
