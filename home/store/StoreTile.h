#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/items/ItemEnums.h"
#include "data/items/ShopItem.h"
#include "data/player/ClientPlayerData.h"
#include "data/player/PlayerSelection.h"
#include "data/units/Unit.h"

// What one tile of the store shows, worked out from the offer, the player's
// holdings and choices; the tile component only draws it.
struct StoreTileView {
    bool isOwn = false;
    bool isSelect = false;
    // The combined holding of the offer's grants (the first one's type, the
    // smallest value).
    Unit unit;
    bool isHidden = false;
    std::string title;
    bool showBuy = false;
    std::string priceImg;  // "sh_coin" or "sh_gem"
    std::string priceText;
    bool showUse = false;
    std::string useSid;  // "SID_USE" or "SID_SELECT"
    bool showCheck = false;
    std::string remainText;
    std::string img;
};

struct StoreTileContext {
    const ClientPlayerData& player;
    const PlayerSelection& selection;
    int64_t nowTick = 0;
    // Text of a string id ("" when the tables lack it).
    std::function<std::string(const std::string&)> translate;
    // Whether a picture of that name is packaged.
    std::function<bool(const std::string&)> hasImage;
};

class StoreTile {
public:
    // The model type a tab's choices are kept under: none below the piece
    // tabs, else the shop type minus 2.
    static ModelItemType ShopTypeToModelType(ShopType shopType);

    // Whether the player owns the offer, and the combined unit of its held
    // grants. A free offer is owned by everyone. The combined unit must be
    // valid: a permanent or once-only holding, whatever value it carries,
    // keeps its offer owned (so the buy button cannot come back for it).
    static bool CalcOwn(const ShopItem& offer, const ClientPlayerData& player, int64_t nowTick, Unit& unit);

    // Everything a tile shows; a null offer is the tab's none tile.
    static StoreTileView Build(ShopType shopType, const std::shared_ptr<const ShopItem>& offer,
                               const StoreTileContext& context);

    // "n SID_ITEM(S)" for a count, the days left (rounded up) for a date,
    // else "".
    static std::string RemainText(const Unit& unit, int64_t nowTick,
                                  const std::function<std::string(const std::string&)>& translate);
};
