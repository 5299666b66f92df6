/*
 * Forwards shop loading to ShopItem. The dictionary call does not pass through JsonToProdShopItem,
 * so a change made there would not affect offers loaded in bulk.
 */
#include "data/items/TCDataFactory.h"

std::shared_ptr<ShopItem> TCDataFactory::JsonToProdShopItem(const JsonNode& node, const ItemDic& itemDic,
                                                            const TeskClock& clock) {
    return ShopItem::CreateFromJson(node, itemDic, clock);
}

void TCDataFactory::JsonToProdShopItemDic(const JsonNode& node, const ItemDic& itemDic,
                                          ShopItemDic& shopItemDic, const TeskClock& clock) {
    ShopItem::JsonToDic(node, itemDic, shopItemDic, clock);
}
