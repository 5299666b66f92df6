#pragma once

#include <memory>
#include <optional>

#include "data/quests/Skill.h"
#include "data/quests/SkillProvider.h"
#include "data/units/Unit.h"
#include "framework/json/TeskJsonFwd.h"

// A skill (its first level) with a unit; read only.
class SkillUnit {
public:
    std::shared_ptr<const Skill> _skill;
    Unit _unit;

    // None when "id" does not resolve.
    static std::optional<SkillUnit> CreateFromJson(const JsonNode& node, const SkillProvider& skillProvider);
};
