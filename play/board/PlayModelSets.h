#pragma once

#include "data/items/ItemBase.h"
#include "data/player/ClientPlayPlayerData.h"
#include "framework/json/TeskJson.h"
#include "rules/ThaiChessEnums.h"

// How each side of a match is dressed: the chosen model items read from a
// side's match configuration, and the rule that keeps the two sides'
// pieces apart when both chose the same set.
class PlayModelSets {
public:
    // The item id a model map gives a slot ("1".."8"); 0 when the entry is
    // missing, empty or not an unsigned number.
    static uint32_t SlotItemId(const JsonNode& modelMap, int32_t slot);

    // Both sides naming the same item for a piece slot: Player2's entry
    // changes to its own default when that item is Player1's default (or
    // Player1 has none), else to Player1's default. `p2Model` is changed in
    // place; true when any entry changed.
    static bool ResolveSameSet(const JsonNode& p1Model, JsonNode& p2Model, const JsonNode& defP1Model,
                               const JsonNode& defP2Model);

    // A side's name, statistics and the model items its "model" map names
    // that the item table holds, each under the item's own model type.
    static ClientPlayPlayerData ReadPlayPlayerData(const JsonNode& sideNode, const ItemDic& itemDic);
};
