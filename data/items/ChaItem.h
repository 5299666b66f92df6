#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/items/ItemBase.h"
#include "data/units/Unit.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class TeskByte;
class ChaItem;

// The player's items by item id.
using ChaItemDic = std::map<uint32_t, ChaItem>;

// An item held by the player, or granted by an offer: the catalogue's item
// itself (shared, never copied) and how long or how many times it lasts.
// Copies share the catalogue item and copy the unit.
class ChaItem {
public:
    std::shared_ptr<const ItemBase> _item;
    Unit _unit;

    ChaItem() = default;
    ChaItem(std::shared_ptr<const ItemBase> item, Unit unit) : _item(std::move(item)), _unit(unit) {}

    // The item's id; 0 for an item-less record.
    uint32_t GetId() const { return _item ? _item->_id : 0; }
    ChaItem Clone() const { return *this; }

    // {"id", "unit"}; an item-less record writes an empty object.
    JsonNode ToJson() const;
    // None when "id" is not in the catalogue.
    static std::optional<ChaItem> CreateFromJson(const JsonNode& node, const ItemDic& itemDic);

    // Clears the dictionary; stores each element that resolves to a catalogue
    // item and whose unit is valid now (a later one replaces an earlier one).
    static void JsonToDic(const JsonNode& node, const ItemDic& itemDic, ChaItemDic& chaItemDic,
                          const TeskClock& clock = TeskSystemClock::Instance());
    static JsonNode DicToJson(const ChaItemDic& chaItemDic);
    static JsonNode ListToJson(const std::vector<ChaItem>& chaItems);
    // Clears the list and appends, in order, each element that resolves and
    // whose unit is valid now.
    static void JsonToList(const JsonNode& node, const ItemDic& itemDic, std::vector<ChaItem>& chaItems,
                           const TeskClock& clock = TeskSystemClock::Instance());

    // The record: uint32 item id, then the unit's record.
    ByteArray ToByteData() const;
    // None for an absent record or an id that does not resolve (the rest of
    // that record is skipped by its length). Throws TeskByteError on a
    // truncated record.
    static std::optional<ChaItem> CreateFromByteData(TeskByte& reader, const ItemDic& itemDic);

    // int32 count, then each item's record; a null dictionary is the int32 0.
    static ByteArray DicToByteData(const ChaItemDic* chaItemDic);
    static ByteArray DicToByteData(const ChaItemDic& chaItemDic) { return DicToByteData(&chaItemDic); }
    // Read an int32 count and that many records, keeping resolved items whose
    // unit is valid now. Throw TeskByteError on truncated data.
    static ChaItemDic CreateDicFromByteData(TeskByte& reader, const ItemDic& itemDic,
                                            const TeskClock& clock = TeskSystemClock::Instance());
    static void DicFromByteData(TeskByte& reader, const ItemDic& itemDic, ChaItemDic& chaItemDic,
                                const TeskClock& clock = TeskSystemClock::Instance());

    bool operator==(const ChaItem&) const = default;
};
