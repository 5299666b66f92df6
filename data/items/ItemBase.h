#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "data/items/ItemEnums.h"
#include "framework/json/TeskJsonFwd.h"

class ItemBase;

// A catalogue of items by id. Catalogue records are shared and immutable once
// read: held items, offers and selections point at the catalogue's object, and
// a reloaded catalogue replaces the dictionary whole while records still held
// elsewhere stay alive.
using ItemDic = std::map<uint32_t, std::shared_ptr<const ItemBase>>;

// Base of every catalogue item (CommandItem, ModelItem).
class ItemBase {
public:
    uint32_t _id = 0;
    ItemType _type = ItemType::None;

    ItemBase() = default;
    virtual ~ItemBase() = default;

    // The object of the actual item: {"id", "type", then the subclass's members}.
    virtual JsonNode ToJson() const;

    // Reads "type": Command makes a CommandItem, Model a ModelItem; then sets
    // the id and type. Null for a non-object node or any other type.
    static std::shared_ptr<ItemBase> CreateFromJsonByType(const JsonNode& node);

    // Clears the dictionary; stores each element of the array under its id (a
    // later element replaces an earlier one); elements of unknown type are
    // skipped.
    static void JsonToDic(const JsonNode& node, ItemDic& itemDic);
    static JsonNode DicToJson(const ItemDic& itemDic);

    // The catalogue's item with that id, or null.
    static std::shared_ptr<const ItemBase> Find(const ItemDic& itemDic, uint32_t id);

protected:
    ItemBase(const ItemBase&) = default;
    ItemBase& operator=(const ItemBase&) = default;
};
