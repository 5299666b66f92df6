/*
 * Reads and writes a player's effects as JSON, singly, as a list or as a dictionary by id.
 * CreateFromJson takes an effect as it stands; the two collection readers then drop those whose
 * unit is not valid. They read the clock once before the loop, so every element is judged at the
 * same instant.
 */
#include "data/units/ChaEffect.h"

#include "data/common/TCDataJson.h"

JsonNode ChaEffect::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["src"] = static_cast<int32_t>(_src);
    node["unit"] = _unit.ToJson();
    // An empty list is left out, and reading gives an empty list again for the missing member.
    if (!_subEffs.empty()) {
        JsonNode subs = JsonNode::array();
        SubEffect::ListToJsonArray(_subEffs, subs);
        node["subEffs"] = std::move(subs);
    }
    return node;
}

ChaEffect ChaEffect::CreateFromJson(const JsonNode& node) {
    ChaEffect effect;
    effect._id = TeskJson::GetUInt(node, "id");
    effect._src = static_cast<EffectSource>(TeskJson::GetInt(node, "src"));
    effect._unit.FromJson(TCDataJson::Member(node, "unit"));
    // This call appends without clearing, which suits a newly made effect whose list is empty.
    SubEffect::JsonArrayToList(TCDataJson::Member(node, "subEffs"), effect._subEffs);
    return effect;
}

void ChaEffect::JsonToDic(const JsonNode& node, ChaEffectDic& chaEffDic, const TeskClock& clock) {
    chaEffDic.clear();
    const int64_t nowTick = clock.UtcNowTick();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        ChaEffect effect = CreateFromJson(element);
        if (!effect._unit.CheckValid(nowTick)) return;
        const uint32_t id = effect._id;
        chaEffDic.insert_or_assign(id, std::move(effect));
    });
}

JsonNode ChaEffect::DicToJson(const ChaEffectDic& effectDic) {
    return TCDataJson::DicToJson(effectDic);
}

JsonNode ChaEffect::ListToJson(const std::vector<ChaEffect>& effs) {
    return TCDataJson::ListToJson(effs);
}

void ChaEffect::JsonToList(const JsonNode& node, std::vector<ChaEffect>& chaEffs, const TeskClock& clock) {
    chaEffs.clear();
    const int64_t nowTick = clock.UtcNowTick();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        ChaEffect effect = CreateFromJson(element);
        // Unlike the dictionary, the list keeps several effects with the same id.
        if (effect._unit.CheckValid(nowTick)) chaEffs.push_back(std::move(effect));
    });
}
