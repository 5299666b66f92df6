/*
 * Reads a skill together with a unit; level 0 is no valid position, so ResolveSkill falls back to
 * the first level.
 */
#include "data/quests/SkillUnit.h"

#include "data/common/TCDataJson.h"

std::optional<SkillUnit> SkillUnit::CreateFromJson(const JsonNode& node, const SkillProvider& skillProvider) {
    auto skill = skillProvider.ResolveSkill(TeskJson::GetUInt(node, "id"), 0);
    if (!skill) return std::nullopt;
    SkillUnit skillUnit;
    skillUnit._skill = std::move(skill);
    skillUnit._unit.FromJson(TCDataJson::Member(node, "unit"));
    return skillUnit;
}
