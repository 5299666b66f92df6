/*
 * Turns the player's skill holdings into JSON and back. A written holding carries the skill's id
 * and level, not the skill itself; reading resolves the two through the SkillProvider to the
 * shared catalogue skill, then fills in the unit and the cooldown end. The provider must therefore
 * be loaded before JsonToDic runs, or no element resolves.
 */
#include "data/quests/ChaSkill.h"

#include "data/common/TCDataJson.h"

JsonNode ChaSkill::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = GetId();
    node["lv"] = _skill ? _skill->_lv : 0;
    node["unit"] = _unit.ToJson();
    node["endCdTick"] = _endCdTick;
    return node;
}

ChaSkill ChaSkill::Create(std::shared_ptr<const Skill> skill) {
    ChaSkill chaSkill;
    chaSkill._skill = std::move(skill);
    return chaSkill;
}

ChaSkill ChaSkill::Create(const JsonNode& node, std::shared_ptr<const Skill> skill) {
    ChaSkill chaSkill = Create(std::move(skill));
    chaSkill._unit.FromJson(TCDataJson::Member(node, "unit"));
    chaSkill._endCdTick = TeskJson::GetLong(node, "endCdTick");
    return chaSkill;
}

std::optional<ChaSkill> ChaSkill::CreateFromJson(const JsonNode& node, const SkillProvider& skillProvider) {
    // A level outside the skill's range still resolves, to the first level.
    auto skill = skillProvider.ResolveSkill(TeskJson::GetUInt(node, "id"), TeskJson::GetInt(node, "lv"));
    if (!skill) return std::nullopt;
    return Create(node, std::move(skill));
}

void ChaSkill::JsonToDic(const JsonNode& node, const SkillProvider& skillProvider, ChaSkillDic& chaSkillDic,
                         const TeskClock& clock) {
    chaSkillDic.clear();
    const int64_t nowTick = clock.UtcNowTick();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto chaSkill = CreateFromJson(element, skillProvider);
        // A skipped element removes nothing stored earlier under the same id.
        if (!chaSkill || !chaSkill->_unit.CheckValid(nowTick)) return;
        // Taken before the holding is moved from: that leaves _skill null, and GetId would then
        // give 0.
        const uint32_t id = chaSkill->GetId();
        chaSkillDic.insert_or_assign(id, std::move(*chaSkill));
    });
}

JsonNode ChaSkill::DicToJson(const ChaSkillDic& chaSkillDic) {
    return TCDataJson::DicToJson(chaSkillDic);
}

JsonNode ChaSkill::ListToJson(const std::vector<ChaSkill>& chaSkills) {
    return TCDataJson::ListToJson(chaSkills);
}
