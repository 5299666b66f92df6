/*
 * Reads and writes catalogue skills as JSON. CreateFromJson builds a whole skill, while
 * CopyFromJson changes just the members a node has, which lets a level override a copy of its
 * base. Copies of a skill share one constant reward, so a new reward replaces the pointer and
 * leaves the shared object as it was.
 */
#include "data/quests/Skill.h"

#include "data/common/TCDataJson.h"

std::string Skill::GetSid() const {
    return "SK_" + std::to_string(_id);
}

JsonNode Skill::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["lv"] = _lv;
    node["type"] = static_cast<int32_t>(_type);
    node["cooldown"] = _cooldown;
    // Dereferenced without a test: the default value and both readers give _obtain an object, and
    // other code that sets it must do so too.
    node["obtain"] = _obtain->ToJson();
    return node;
}

std::shared_ptr<Skill> Skill::CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                             const TeskClock& clock) {
    auto skill = std::make_shared<Skill>();
    skill->_id = TeskJson::GetUInt(node, "id");
    skill->_lv = TeskJson::GetInt(node, "lv");
    skill->_type = static_cast<SkillType>(TeskJson::GetInt(node, "type"));
    skill->_cooldown = TeskJson::GetInt(node, "cooldown");
    skill->_obtain = std::make_shared<const Obtain>(
        Obtain::CreateFromJson(TCDataJson::Member(node, "obtain"), itemDic, clock));
    return skill;
}

void Skill::CopyFromJson(const JsonNode& node, const ItemDic& itemDic, const TeskClock& clock) {
    // Presence is tested first because GetInt alone would turn a missing member into 0. A base
    // cooldown of 30 stays 30 under {"lv": 2} but becomes 0 under {"cooldown": 0}.
    if (TeskJson::Find(node, "lv")) _lv = TeskJson::GetInt(node, "lv");
    if (TeskJson::Find(node, "cooldown")) _cooldown = TeskJson::GetInt(node, "cooldown");
    if (const JsonNode* obtain = TeskJson::Find(node, "obtain"))
        _obtain = std::make_shared<const Obtain>(Obtain::CreateFromJson(*obtain, itemDic, clock));
}

void Skill::JsonToDic(const JsonNode& node, const ItemDic& itemDic, SkillDic& skillDic,
                      const TeskClock& clock) {
    skillDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto skill = CreateFromJson(element, itemDic, clock);
        const uint32_t id = skill->_id;
        skillDic.insert_or_assign(id, std::move(skill));
    });
}

JsonNode Skill::ListToJson(const std::vector<std::shared_ptr<const Skill>>& items) {
    return TCDataJson::ListToJson(items);
}
