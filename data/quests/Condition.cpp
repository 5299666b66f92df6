/*
 * Reads and writes quest conditions as JSON, singly, as a list or as a dictionary by id. Both
 * collection readers build their elements through CreateFromJson, but the list keeps order and
 * duplicates while the dictionary keeps one condition per id.
 */
#include "data/quests/Condition.h"

#include "data/common/TCDataJson.h"

JsonNode Condition::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["count"] = _count;
    return node;
}

Condition Condition::CreateFromJson(const JsonNode& node) {
    return Condition(TeskJson::GetUInt(node, "id"), TeskJson::GetInt(node, "count"));
}

JsonNode Condition::ListToJson(const std::vector<Condition>& conds) {
    return TCDataJson::ListToJson(conds);
}

void Condition::JsonToList(const JsonNode& node, std::vector<Condition>& conds) {
    conds.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) { conds.push_back(CreateFromJson(element)); });
}

JsonNode Condition::DicToJson(const ConditionDic& condDic) {
    return TCDataJson::DicToJson(condDic);
}

void Condition::JsonToDic(const JsonNode& node, ConditionDic& condDic) {
    condDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        const Condition cond = CreateFromJson(element);
        // Ids 1, 2, 1 with counts 5, 3, 9 end as 1 with count 9 and 2 with count 3.
        condDic.insert_or_assign(cond._id, cond);
    });
}

void Condition::CloneList(const std::vector<Condition>& srcList, std::vector<Condition>& destList) {
    // Without this test, clearing the destination would empty the source as well.
    if (&srcList == &destList) return;
    destList.clear();
    for (const auto& cond : srcList) destList.push_back(cond.Clone());
}
