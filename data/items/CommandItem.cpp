/*
 * Adds the command type and effect to the base item's JSON and reads those two back, leaving id
 * and type to the base class.
 */
#include "data/items/CommandItem.h"

#include "data/common/TCDataJson.h"

JsonNode CommandItem::ToJson() const {
    JsonNode node = ItemBase::ToJson();
    node["cmdType"] = static_cast<int32_t>(_cmdType);
    node["effect"] = _effect.ToJson();
    return node;
}

std::shared_ptr<CommandItem> CommandItem::CreateFromJson(const JsonNode& node) {
    auto item = std::make_shared<CommandItem>();
    // The number is cast without a range check, so an unlisted value is kept.
    item->_cmdType = static_cast<CommandItemType>(TeskJson::GetInt(node, "cmdType"));
    item->_effect = ChaEffect::CreateFromJson(TCDataJson::Member(node, "effect"));
    return item;
}
