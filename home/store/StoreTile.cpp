/*
 * Works out what a store tile shows from an offer, the player's holdings and choices, and the
 * current tick, keeping no state between calls. Build settles ownership first, because selection,
 * the buy button, the use button and the remaining text all depend on it. CalcOwn also hands back
 * the combined holding, whose unit type then decides between a use button and a select button with
 * a check mark.
 */
#include "home/store/StoreTile.h"

#include <algorithm>

#include "framework/lang/TeskText.h"
#include "framework/util/TeskDateTime.h"

// Shop type 2 and below gives None; 3 gives model type 1 and 4 gives 2, so both enums must keep
// their numbering in step.
ModelItemType StoreTile::ShopTypeToModelType(ShopType shopType) {
    const int32_t type = static_cast<int32_t>(shopType);
    return type < 3 ? ModelItemType::None : static_cast<ModelItemType>(type - 2);
}

// Walks the effects, then the items, and gives up at the first grant that is missing or no longer
// valid. On such a false, unit may already hold the grants seen before it.
bool StoreTile::CalcOwn(const ShopItem& offer, const ClientPlayerData& player, int64_t nowTick, Unit& unit) {
    unit = Unit();
    if (offer._priceType == PriceType::None) return true;
    // Currency is not looked up as a holding, so such an offer stays unowned and can be bought
    // again.
    if (offer.IsObtainCurrency()) return false;
    bool isFirst = true;
    auto combine = [&](const Unit& held) {
        if (isFirst) {
            unit = held;
            isFirst = false;
        } else {
            // Values 500 and 300 combine to 300, so the shortest grant sets the limit; the type
            // stays that of the first.
            unit._val = std::min(unit._val, held._val);
        }
    };
    for (const ChaEffect& grant : offer._obtain._chaEffs) {
        auto it = player._chaEffDic.find(grant._id);
        if (it == player._chaEffDic.end() || !it->second._unit.CheckValid(nowTick)) return false;
        combine(it->second._unit);
    }
    for (const ChaItem& grant : offer._obtain._chaItems) {
        auto it = player._chaItemDic.find(grant.GetId());
        if (it == player._chaItemDic.end() || !it->second._unit.CheckValid(nowTick)) return false;
        combine(it->second._unit);
    }
    // An offer that grants neither effects nor items has nothing to own.
    if (isFirst) return false;
    return unit.CheckValid(nowTick);
}

std::string StoreTile::RemainText(const Unit& unit, int64_t nowTick,
                                  const std::function<std::string(const std::string&)>& translate) {
    if (unit._type == UnitType::Number)
        return std::to_string(unit._val) + " " + translate(unit._val == 1 ? "SID_ITEM" : "SID_ITEMS");
    if (unit._type == UnitType::Date) {
        const int64_t left = unit._val - nowTick;
        if (left <= 0) return "";
        // Adding a day less one tick before dividing rounds up: one tick left shows 1 day, exactly
        // one day shows 1, and one tick more shows 2.
        const int64_t days = (left + TeskDateTime::TicksPerDay - 1) / TeskDateTime::TicksPerDay;
        return std::to_string(days) + " " + translate(days == 1 ? "SID_DAY" : "SID_DAYS");
    }
    return "";
}

namespace {

bool IsSelected(ShopType shopType, const std::shared_ptr<const ShopItem>& offer, bool isOwn,
                const PlayerSelection& selection) {
    if (shopType == ShopType::ChessSet) {
        if (!offer) return !selection._selChessSet;
        return selection._selChessSet && selection._selChessSet->_id == offer->_id;
    }
    // The general tab stores no choice, so an owned offer counts as selected.
    if (shopType == ShopType::General) return isOwn;
    auto it = selection._selModelItemDic.find(StoreTile::ShopTypeToModelType(shopType));
    const bool hasChoice = it != selection._selModelItemDic.end() && it->second;
    if (!offer) return !hasChoice;
    return hasChoice && it->second->_id == offer->_id;
}

std::string OfferTitle(const ShopItem& offer, const StoreTileContext& c, bool& isHidden) {
    if (offer.IsObtainCurrency()) {
        const Currency& ccy = *offer._obtain._ccy;
        if (ccy._gem > 0) return std::to_string(ccy._gem) + " " + c.translate("SID_GEMS");
        if (ccy._coin > 0) return std::to_string(ccy._coin) + " " + c.translate("SID_COINS");
        return "";
    }
    std::string title = c.translate(offer.GetStrId());
    if (title.empty()) {
        isHidden = true;
        return "";
    }
    const Unit* first = offer.GetFirstObtainUnit();
    // A grant of 172800 seconds adds 2 days to the title; 90000 drops the remainder and adds 1.
    if (first && first->_type == UnitType::Second && first->_val >= 86400) {
        const int64_t days = first->_val / 86400;
        const std::string dayPart =
            std::to_string(days) + " " + c.translate(days == 1 ? "SID_DAY" : "SID_DAYS");
        title = TeskText::Format("{0} ({1})", title, dayPart);
    }
    return title;
}

}  // namespace

StoreTileView StoreTile::Build(ShopType shopType, const std::shared_ptr<const ShopItem>& offer,
                               const StoreTileContext& c) {
    StoreTileView v;
    v.isOwn = !offer || CalcOwn(*offer, c.player, c.nowTick, v.unit);
    v.isSelect = IsSelected(shopType, offer, v.isOwn, c.selection);
    v.title = offer ? OfferTitle(*offer, c, v.isHidden) : c.translate("SID_NONE");
    if (offer && !v.isOwn && (offer->_priceType == PriceType::Coin || offer->_priceType == PriceType::Gem)) {
        v.showBuy = true;
        v.priceImg = offer->_priceType == PriceType::Coin ? "sh_coin" : "sh_gem";
        v.priceText = TeskText::Format("{0:0}", offer->_price);
    }
    if (v.isOwn) {
        if (v.unit._type == UnitType::Number) {
            v.showUse = true;
            v.useSid = "SID_USE";
        } else {
            v.useSid = "SID_SELECT";
            v.showUse = !v.isSelect;
            v.showCheck = v.isSelect;
        }
    }
    if (offer && v.isOwn) v.remainText = RemainText(v.unit, c.nowTick, c.translate);
    v.img = offer ? offer->_img : "sh_forbiden";
    // The none tile skips this test; an offer is hidden when its picture is not packaged or no
    // hasImage was given.
    if (offer && (v.img.empty() || !c.hasImage || !c.hasImage(v.img))) v.isHidden = true;
    return v;
}
