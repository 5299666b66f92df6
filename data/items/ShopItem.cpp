/*
 * Reads shop offers from JSON, writes them back and answers what an offer gives first. Each
 * offer's grants are resolved against the item catalogue while it is read, so that catalogue has
 * to be filled beforehand. Offers are then stored by id and looked up there.
 */
#include "data/items/ShopItem.h"

#include "data/common/TCDataJson.h"
#include "data/common/TCDic.h"

std::string ShopItem::GetStrId() const {
    return "SH_" + std::to_string(_id);
}

// Effects take precedence over items. The pointer leads into this offer's own lists, so it is
// valid only while the offer lives and those lists stay unchanged.
const Unit* ShopItem::GetFirstObtainUnit() const {
    if (!_obtain._chaEffs.empty()) return &_obtain._chaEffs.front()._unit;
    if (!_obtain._chaItems.empty()) return &_obtain._chaItems.front()._unit;
    return nullptr;
}

std::shared_ptr<const ItemBase> ShopItem::GetFirstObtainItem() const {
    return _obtain._chaItems.empty() ? nullptr : _obtain._chaItems.front()._item;
}

JsonNode ShopItem::ToJson() const {
    JsonNode node = JsonNode::object();
    node["id"] = _id;
    node["type"] = static_cast<int32_t>(_type);
    node["priceType"] = static_cast<int32_t>(_priceType);
    node["price"] = _price;
    node["img"] = _img;
    node["obtain"] = _obtain.ToJson();
    node["disableFlag"] = _disableFlag;
    return node;
}

void ShopItem::FromJson(const JsonNode& node, const ItemDic& itemDic, const TeskClock& clock) {
    _id = TeskJson::GetUInt(node, "id");
    _type = static_cast<ShopType>(TeskJson::GetInt(node, "type"));
    _priceType = static_cast<PriceType>(TeskJson::GetInt(node, "priceType"));
    _price = TeskJson::GetInt(node, "price");
    _img = TeskJson::GetString(node, "img");
    // Grants with an unknown item id or an expired unit are dropped at this point. They do not
    // return if the item catalogue is reloaded later; the offer has to be read again.
    _obtain = Obtain::CreateFromJson(TCDataJson::Member(node, "obtain"), itemDic, clock);
    _disableFlag = TeskJson::GetInt(node, "disableFlag");
}

std::shared_ptr<ShopItem> ShopItem::CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                                   const TeskClock& clock) {
    auto shopItem = std::make_shared<ShopItem>();
    shopItem->FromJson(node, itemDic, clock);
    return shopItem;
}

void ShopItem::JsonToDic(const JsonNode& node, const ItemDic& itemDic, ShopItemDic& shopItemDic,
                         const TeskClock& clock) {
    shopItemDic.clear();
    TCDataJson::ForEach(node, [&](const JsonNode& element) {
        // No null check is needed, because CreateFromJson makes an offer for whatever element it
        // gets. An offer whose grants were all dropped is therefore still listed.
        auto shopItem = CreateFromJson(element, itemDic, clock);
        const uint32_t id = shopItem->_id;
        shopItemDic.insert_or_assign(id, std::move(shopItem));
    });
}

JsonNode ShopItem::DicToJson(const ShopItemDic& shopItemDic) {
    return TCDataJson::DicToJson(shopItemDic);
}

std::shared_ptr<const ShopItem> ShopItem::Find(const ShopItemDic& shopItemDic, uint32_t id) {
    return TCDic::Find(shopItemDic, id);
}
