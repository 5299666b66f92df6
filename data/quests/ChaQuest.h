#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/quests/Condition.h"
#include "data/quests/Quest.h"
#include "framework/json/TeskJsonFwd.h"

class ChaQuest;

// The player's quest progress by quest id.
using ChaQuestDic = std::map<uint32_t, ChaQuest>;

// The player's progress on one catalogue quest (shared, never copied).
class ChaQuest {
public:
    std::shared_ptr<const Quest> _quest;
    // The counts reached, index for index with the quest's targets.
    std::vector<Condition> _conds;
    bool _isClaim = false;

    // The quest's id; 0 when there is no quest.
    uint32_t GetId() const { return _quest ? _quest->_id : 0; }

    // {"id", "conds", "isClaim" (1 or 0)}.
    JsonNode ToJson() const;
    // None when "id" is not in the quest catalogue. Any non-zero "isClaim"
    // is claimed.
    static std::optional<ChaQuest> CreateFromJson(const JsonNode& node, const QuestDic& questDic);
    // Fresh progress: the quest's conditions with every count 0, not claimed.
    static ChaQuest CreateFromQuest(const std::shared_ptr<const Quest>& quest);

    // Clears the dictionary and stores each element that resolves, whatever
    // its counts.
    static void JsonToDic(const JsonNode& node, const QuestDic& questDic, ChaQuestDic& chaQuestDic);
    static JsonNode DicToJson(const ChaQuestDic& chaQuestDic);
    static JsonNode ListToJson(const std::vector<ChaQuest>& chaQuests);

    bool IsClaimed() const { return _isClaim; }
    // Every target of the quest is reached; a quest without targets is
    // complete; missing counts are 0. False without a quest.
    bool IsChaQuestComplete() const;
    // The count reached at `ind` is at least the target there; false for an
    // index that is not one of the quest's targets.
    bool IsCondComplete(int32_t ind) const;
    // The count reached at `ind`; 0 when the record has none there.
    int32_t GetCount(int32_t ind) const;
};

// Names one condition of one player quest (a copy of the progress record and
// an index into its conditions).
class ChaQuestCondIndex {
public:
    ChaQuest _chaQuest;
    int32_t _ind = 0;
};
