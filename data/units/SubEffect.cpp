/*
 * Reads and writes sub-effects as JSON for the effects that hold them. The two JSON list functions
 * add to what their target holds, so a caller who wants a fresh list must pass an empty one;
 * CloneList clears its target instead.
 */
#include "data/units/SubEffect.h"

#include "data/common/TCDataJson.h"

JsonNode SubEffect::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = static_cast<int32_t>(_id);
    node["val"] = _val;
    return node;
}

SubEffect SubEffect::CreateFromJson(const JsonNode& node) {
    SubEffect sub;
    sub._id = static_cast<SubEffectId>(TeskJson::GetInt(node, "id"));
    sub._val = TeskJson::GetInt(node, "val");
    return sub;
}

void SubEffect::ListToJsonArray(const std::vector<SubEffect>& items, JsonNode& nodeArr) {
    // Done even without items, so the result is an array; a node of another kind loses its
    // content.
    if (!nodeArr.is_array()) nodeArr = JsonNode::array();
    for (const auto& item : items) nodeArr.push_back(item.ToJson());
}

void SubEffect::JsonArrayToList(const JsonNode& nodeArr, std::vector<SubEffect>& items) {
    TCDataJson::ForEach(nodeArr, [&](const JsonNode& element) { items.push_back(CreateFromJson(element)); });
}

void SubEffect::CloneList(const std::vector<SubEffect>& srcList, std::vector<SubEffect>& destList) {
    if (&srcList == &destList) return;
    destList.clear();
    for (const auto& item : srcList) destList.push_back(item.Clone());
}
