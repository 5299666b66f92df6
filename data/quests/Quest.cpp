/*
 * Reads and writes catalogue quests as JSON, with enums as their integer values. CreateFromJson
 * builds a quest that can still be changed, handing the item catalogue and clock on to the reward.
 * JsonToDic then stores it behind a pointer to const, so users of the dictionary share one object.
 */
#include "data/quests/Quest.h"

#include "data/common/TCDataJson.h"

std::string Quest::GetSid() const {
    return "Q_" + std::to_string(_id);
}

JsonNode Quest::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["type"] = static_cast<int32_t>(_type);
    node["claimType"] = static_cast<int32_t>(_claimType);
    node["obtain"] = _obtain.ToJson();
    node["conds"] = Condition::ListToJson(_conds);
    return node;
}

std::shared_ptr<Quest> Quest::CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                             const TeskClock& clock) {
    auto quest = std::make_shared<Quest>();
    quest->_id = TeskJson::GetUInt(node, "id");
    // The cast accepts an integer that names no enumerator, so code that tests the type must allow
    // for other values.
    quest->_type = static_cast<QuestType>(TeskJson::GetInt(node, "type"));
    quest->_claimType = static_cast<ClaimType>(TeskJson::GetInt(node, "claimType"));
    quest->_obtain = Obtain::CreateFromJson(TCDataJson::Member(node, "obtain"), itemDic, clock);
    Condition::JsonToList(TCDataJson::Member(node, "conds"), quest->_conds);
    return quest;
}

void Quest::JsonToDic(const JsonNode& node, const ItemDic& itemDic, QuestDic& questDic,
                      const TeskClock& clock) {
    questDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto quest = CreateFromJson(element, itemDic, clock);
        const uint32_t id = quest->_id;
        // A repeated id swaps the stored pointer; holders of the earlier quest keep that object
        // alive.
        questDic.insert_or_assign(id, std::move(quest));
    });
}

JsonNode Quest::DicToJson(const QuestDic& questDic) {
    return TCDataJson::DicToJson(questDic);
}
