/*
 * Builds the item catalogue from JSON, choosing the subclass by the "type" number and writing
 * items back through the virtual ToJson. Subclass readers fill only their own members; the base
 * fills id and type afterwards. Elements that give no object are left out of the catalogue.
 */
#include "data/items/ItemBase.h"

#include "data/common/TCDataJson.h"
#include "data/common/TCDic.h"
#include "data/items/CommandItem.h"
#include "data/items/ModelItem.h"

JsonNode ItemBase::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["type"] = static_cast<int32_t>(_type);
    return node;
}

std::shared_ptr<ItemBase> ItemBase::CreateFromJsonByType(const JsonNode& node) {
    if (!node.is_object()) return nullptr;
    const auto type = static_cast<ItemType>(TeskJson::GetInt(node, "type"));
    std::shared_ptr<ItemBase> item;
    switch (type) {
        case ItemType::Command:
            item = CommandItem::CreateFromJson(node);
            break;
        case ItemType::Model:
            item = ModelItem::CreateFromJson(node);
            break;
        // ItemType::None and unlisted numbers end here, and JsonToDic skips the null. A new item
        // type needs its own case before it can load.
        default:
            return nullptr;
    }
    item->_id = TeskJson::GetUInt(node, "id");
    item->_type = type;
    return item;
}

void ItemBase::JsonToDic(const JsonNode& node, ItemDic& itemDic) {
    itemDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        auto item = CreateFromJsonByType(element);
        if (!item) return;
        // Copied first, so that the key does not refer into an object whose pointer is being moved
        // away.
        const uint32_t id = item->_id;
        itemDic.insert_or_assign(id, std::move(item));
    });
}

JsonNode ItemBase::DicToJson(const ItemDic& itemDic) {
    return TCDataJson::DicToJson(itemDic);
}

std::shared_ptr<const ItemBase> ItemBase::Find(const ItemDic& itemDic, uint32_t id) {
    return TCDic::Find(itemDic, id);
}
