#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/items/ItemEnums.h"
#include "data/items/ShopItem.h"

// The player's chosen appearance: shop offers from the shop catalogue
// (shared), kept in the preference "select".
class PlayerSelection {
public:
    // The offer chosen for each kind of piece, the board and the move markers.
    std::map<ModelItemType, std::shared_ptr<const ShopItem>> _selModelItemDic;
    // The chosen chess set, or null.
    std::shared_ptr<const ShopItem> _selChessSet;

    // Empties the selection, then reads "select" against the shop catalogue:
    // a chess set id found there is chosen; each model id found there whose
    // offer's first item is a model item is stored under that model's type.
    // Choices that no longer resolve, and text that is not a JSON object,
    // are dropped.
    void ReadFromPrefs(const ShopItemDic& shopItemDic);
    // Writes "select".
    void SaveToPrefs() const;
    // Empties the selection and deletes "select".
    void Clear();

    // {"chessSet" (only when chosen), "models": the offer ids in the
    // dictionary's order}.
    JsonNode ToJson() const;
    // Empties the selection and fills it from such an object.
    void FromJson(const JsonNode& node, const ShopItemDic& shopItemDic);

    // Stores the offer under the model type of its first item; false (and no
    // change) when that is not a model item.
    bool SelectModel(const std::shared_ptr<const ShopItem>& shopItem);
};
