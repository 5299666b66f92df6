#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/common/ClientEnums.h"
#include "data/items/ItemBase.h"
#include "data/items/ItemEnums.h"
#include "data/items/Obtain.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class ShopItem;

// The shop catalogue by offer id; shared and immutable once read, like the
// item catalogue.
using ShopItemDic = std::map<uint32_t, std::shared_ptr<const ShopItem>>;

// One offer of the shop catalogue.
class ShopItem {
public:
    uint32_t _id = 0;
    ShopType _type = ShopType::None;
    PriceType _priceType = PriceType::None;
    // The price in the currency of _priceType; read as a whole number.
    double _price = 0.0;
    std::string _img;
    Obtain _obtain;
    // ClientType bits of the platforms on which the store hides the offer.
    int32_t _disableFlag = 0;

    // "SH_{id}".
    std::string GetStrId() const;
    bool IsObtainCurrency() const { return _obtain._ccy.has_value(); }
    // The unit of the first effect given; else of the first item; else null.
    const Unit* GetFirstObtainUnit() const;
    // The catalogue item of the first item given, or null.
    std::shared_ptr<const ItemBase> GetFirstObtainItem() const;
    bool IsDisabledOn(ClientType clientType) const {
        return (_disableFlag & static_cast<int32_t>(clientType)) != 0;
    }

    // {"id", "type", "priceType", "price", "img", "obtain", "disableFlag"}.
    JsonNode ToJson() const;
    // Fills this offer from the object. "price" is parsed as an int32, so a
    // price that is not a whole number reads as 0.
    void FromJson(const JsonNode& node, const ItemDic& itemDic,
                  const TeskClock& clock = TeskSystemClock::Instance());
    static std::shared_ptr<ShopItem> CreateFromJson(const JsonNode& node, const ItemDic& itemDic,
                                                    const TeskClock& clock = TeskSystemClock::Instance());

    // Clears the dictionary; stores an offer for every element of the array
    // under its id (no filtering; a later one replaces an earlier one).
    static void JsonToDic(const JsonNode& node, const ItemDic& itemDic, ShopItemDic& shopItemDic,
                          const TeskClock& clock = TeskSystemClock::Instance());
    static JsonNode DicToJson(const ShopItemDic& shopItemDic);

    // The offer with that id, or null.
    static std::shared_ptr<const ShopItem> Find(const ShopItemDic& shopItemDic, uint32_t id);
};
