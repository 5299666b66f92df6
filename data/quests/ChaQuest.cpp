/*
 * Tracks progress on catalogue quests and converts it to and from JSON. A record points at its
 * shared quest and holds its own counts, which are compared with the quest's targets at the same
 * index. Saved progress names the quest by id, so the catalogue must be loaded first.
 */
#include "data/quests/ChaQuest.h"

#include "data/common/TCDataJson.h"
#include "data/common/TCDic.h"

JsonNode ChaQuest::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = GetId();
    node["conds"] = Condition::ListToJson(_conds);
    node["isClaim"] = _isClaim ? 1 : 0;
    return node;
}

std::optional<ChaQuest> ChaQuest::CreateFromJson(const JsonNode& node, const QuestDic& questDic) {
    auto quest = TCDic::Find(questDic, TeskJson::GetUInt(node, "id"));
    if (!quest) return std::nullopt;
    ChaQuest chaQuest;
    chaQuest._quest = std::move(quest);
    Condition::JsonToList(TCDataJson::Member(node, "conds"), chaQuest._conds);
    chaQuest._isClaim = TeskJson::GetBoolInt(node, "isClaim");
    return chaQuest;
}

ChaQuest ChaQuest::CreateFromQuest(const std::shared_ptr<const Quest>& quest) {
    ChaQuest chaQuest;
    chaQuest._quest = quest;
    if (quest) {
        Condition::CloneList(quest->_conds, chaQuest._conds);
        // In the catalogue these counts are the targets; left in the copy, they would make fresh
        // progress look complete.
        for (auto& cond : chaQuest._conds) cond._count = 0;
    }
    return chaQuest;
}

void ChaQuest::JsonToDic(const JsonNode& node, const QuestDic& questDic, ChaQuestDic& chaQuestDic) {
    chaQuestDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto chaQuest = CreateFromJson(element, questDic);
        // Progress on a quest that the catalogue lacks is dropped, and so is absent from the next
        // save.
        if (!chaQuest) return;
        const uint32_t id = chaQuest->GetId();
        chaQuestDic.insert_or_assign(id, std::move(*chaQuest));
    });
}

JsonNode ChaQuest::DicToJson(const ChaQuestDic& chaQuestDic) {
    return TCDataJson::DicToJson(chaQuestDic);
}

JsonNode ChaQuest::ListToJson(const std::vector<ChaQuest>& chaQuests) {
    return TCDataJson::ListToJson(chaQuests);
}

int32_t ChaQuest::GetCount(int32_t ind) const {
    if (ind < 0 || static_cast<size_t>(ind) >= _conds.size()) return 0;
    return _conds[static_cast<size_t>(ind)]._count;
}

bool ChaQuest::IsCondComplete(int32_t ind) const {
    // The index is checked against the quest's targets, not the player's counts, which may be
    // fewer.
    if (!_quest || ind < 0 || static_cast<size_t>(ind) >= _quest->_conds.size()) return false;
    return GetCount(ind) >= _quest->_conds[static_cast<size_t>(ind)]._count;
}

bool ChaQuest::IsChaQuestComplete() const {
    if (!_quest) return false;
    // With targets 3 and 1 and a single stored count of 3, index 0 passes, index 1 counts as 0
    // against 1, and the quest is incomplete.
    for (size_t i = 0; i < _quest->_conds.size(); ++i) {
        if (!IsCondComplete(static_cast<int32_t>(i))) return false;
    }
    return true;
}
