#pragma once

#include <cstdint>

// The quest list shows only quests whose type is exactly DailyReset.
enum class QuestType : int32_t { None = 0, DailyReset = 1, Active = 16 };

enum class ClaimType : int32_t {
    None = 0,
    Complete = 1,  // claimed once, when every condition is met
    PerDo = 2,     // never claimed from the list
};

enum class ConditionId : uint32_t { None = 0, Online = 1, PlayMatchTilEnd = 2 };

enum class SkillType : int32_t { None = 0, DailyReset = 1 };

enum class SkillId : uint32_t {
    None = 0,
    CoinVideo = 1001,  // the rewarded-video button
};
