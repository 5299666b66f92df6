#pragma once

#include <memory>

#include "data/items/ItemBase.h"
#include "data/items/ShopItem.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

// Builds the shop catalogue as the home scene loads it.
class TCDataFactory {
public:
    TCDataFactory() = delete;

    // One offer from one element, filled by ShopItem::FromJson.
    static std::shared_ptr<ShopItem> JsonToProdShopItem(const JsonNode& node, const ItemDic& itemDic,
                                                        const TeskClock& clock = TeskSystemClock::Instance());

    // Clears the dictionary; when the node is an array, stores an offer made
    // by JsonToProdShopItem from each element under its id.
    static void JsonToProdShopItemDic(const JsonNode& node, const ItemDic& itemDic, ShopItemDic& shopItemDic,
                                      const TeskClock& clock = TeskSystemClock::Instance());
};
