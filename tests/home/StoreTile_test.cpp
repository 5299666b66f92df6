// What a store tile shows: ownership over the held grants, titles, prices,
// the use and select buttons and the remaining amount.
#include "home/store/StoreTile.h"

#include <gtest/gtest.h>

#include "data/items/CommandItem.h"
#include "framework/util/TeskDateTime.h"

namespace {

// Checks the view that StoreTile::Build makes from a tab, an offer and a context of player,
// selection, time, text lookup and picture test. Offer and Player turn short lists of holdings
// into the real data types, so a case states only what is given and what is held. The clock is a
// fixed tick count, which keeps the remaining days the same on every run. Separate tests cover
// ownership and buttons, titles and hiding, and the selected tile of each tab.
constexpr int64_t kNow = 638000000000000000;
// Date units are built in ticks around kNow, while Second units hold plain seconds, so one day is
// kDay in the first and 86400 in the second.
constexpr int64_t kDay = TeskDateTime::TicksPerDay;

// Sets nothing but the id; the cases tell items apart by it alone.
std::shared_ptr<const ItemBase> Item(uint32_t id) {
    auto item = std::make_shared<CommandItem>();
    item->_id = id;
    return item;
}

std::string Tr(const std::string& sid) {
    static const std::map<std::string, std::string> table = {
        {"SH_1", "Offer one"}, {"SH_2", "Offer two"},  {"SID_NONE", "None"},
        {"SID_ITEM", "item"},  {"SID_ITEMS", "items"}, {"SID_DAY", "day"},
        {"SID_DAYS", "days"},  {"SID_COINS", "coins"}, {"SID_GEMS", "gems"}};
    // An unknown id gives an empty text instead of an error. The title cases rely on this: SH_3
    // and SH_4 are absent, which leads to a hidden tile or a title made from the currency.
    auto it = table.find(sid);
    return it == table.end() ? "" : it->second;
}

// One entry for either an item or an effect, so a single list can mix both, for offers as well as
// for players.
struct Holding {
    bool isEffect;
    uint32_t id;
    Unit unit;
};

struct TileCase {
    const char* name;
    PriceType priceType;
    std::vector<Holding> grants;  // what the offer gives (units of the grant)
    std::vector<Holding> held;    // what the player holds
    bool isOwn;
    bool showBuy;
    // Compared only when showUse is set; the empty string in the other rows is never checked.
    const char* useSid;
    bool showUse;
    const char* remain;
};

// The price is fixed at 20, which the ownership test expects as text. The type is General even for
// offers that are later built under another tab.
ShopItem Offer(uint32_t id, PriceType priceType, const std::vector<Holding>& grants) {
    ShopItem offer;
    offer._id = id;
    offer._type = ShopType::General;
    offer._priceType = priceType;
    offer._price = 20;
    offer._img = "sh_pic";
    for (const Holding& g : grants) {
        if (g.isEffect) {
            ChaEffect effect;
            effect._id = g.id;
            effect._unit = g.unit;
            offer._obtain._chaEffs.push_back(effect);
        } else {
            offer._obtain._chaItems.emplace_back(Item(g.id), g.unit);
        }
    }
    return offer;
}

// Items and effects go into separate dictionaries keyed by id, so an item and an effect may share
// a number, but a second holding of the same kind and id replaces the first.
ClientPlayerData Player(const std::vector<Holding>& held) {
    ClientPlayerData player;
    for (const Holding& h : held) {
        if (h.isEffect) {
            ChaEffect effect;
            effect._id = h.id;
            effect._unit = h.unit;
            player._chaEffDic[h.id] = effect;
        } else {
            player._chaItemDic[h.id] = ChaItem(Item(h.id), h.unit);
        }
    }
    return player;
}

const Unit kPermanent0{UnitType::Permanent, 0};
const Unit kOnce0{UnitType::Once, 0};

TEST(StoreTileTest, OwnershipAndWhatTheTileOffers) {
    // An offer is owned when it is free or when each of its grants is still held. Number units
    // must be above 0 and lead to SID_USE; the other owned cases lead to SID_SELECT. Dates must
    // not have passed: kNow - 1 is already expired. Days left are rounded up, so 1.2 days reads "2
    // days" and half a day "1 day". With an effect ending in 10 days and an item in 3, the tile
    // says "3 days", although the effect is listed first.
    const TileCase cases[] = {
        {"free offer", PriceType::None, {{false, 7, kPermanent0}}, {}, true, false, "SID_SELECT", true, ""},
        {"not held", PriceType::Gem, {{false, 7, kPermanent0}}, {}, false, true, "", false, ""},
        // A permanent or once-only holding carries no value: still owned.
        {"permanent held with 0",
         PriceType::Gem,
         {{false, 7, kPermanent0}},
         {{false, 7, kPermanent0}},
         true,
         false,
         "SID_SELECT",
         true,
         ""},
        {"once held with 0",
         PriceType::Coin,
         {{true, 1001, kOnce0}},
         {{true, 1001, kOnce0}},
         true,
         false,
         "SID_SELECT",
         true,
         ""},
        {"one use left",
         PriceType::Coin,
         {{false, 101, Unit(UnitType::Number, 1)}},
         {{false, 101, Unit(UnitType::Number, 1)}},
         true,
         false,
         "SID_USE",
         true,
         "1 item"},
        {"three uses left",
         PriceType::Coin,
         {{false, 101, Unit(UnitType::Number, 1)}},
         {{false, 101, Unit(UnitType::Number, 3)}},
         true,
         false,
         "SID_USE",
         true,
         "3 items"},
        {"uses spent",
         PriceType::Coin,
         {{false, 101, Unit(UnitType::Number, 1)}},
         {{false, 101, Unit(UnitType::Number, 0)}},
         false,
         true,
         "",
         false,
         ""},
        {"item and effect, the sooner end counts",
         PriceType::Gem,
         {{false, 7, Unit(UnitType::Second, 86400)}, {true, 1001, Unit(UnitType::Second, 86400)}},
         {{true, 1001, Unit(UnitType::Date, kNow + 10 * kDay)},
          {false, 7, Unit(UnitType::Date, kNow + 3 * kDay)}},
         true,
         false,
         "SID_SELECT",
         true,
         "3 days"},
        {"1.2 days left rounds up",
         PriceType::Gem,
         {{false, 7, Unit(UnitType::Second, 86400)}},
         {{false, 7, Unit(UnitType::Date, kNow + kDay + kDay / 5)}},
         true,
         false,
         "SID_SELECT",
         true,
         "2 days"},
        {"less than a day left",
         PriceType::Gem,
         {{false, 7, Unit(UnitType::Second, 86400)}},
         {{false, 7, Unit(UnitType::Date, kNow + kDay / 2)}},
         true,
         false,
         "SID_SELECT",
         true,
         "1 day"},
        {"expired",
         PriceType::Gem,
         {{false, 7, Unit(UnitType::Second, 86400)}},
         {{false, 7, Unit(UnitType::Date, kNow - 1)}},
         false,
         true,
         "",
         false,
         ""},
        {"one of two grants missing",
         PriceType::Gem,
         {{false, 7, kPermanent0}, {false, 8, kPermanent0}},
         {{false, 7, kPermanent0}},
         false,
         true,
         "",
         false,
         ""},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ShopItem offer = Offer(1, c.priceType, c.grants);
        const ClientPlayerData player = Player(c.held);
        PlayerSelection selection;
        // The selection is empty and the picture test always agrees, so neither can influence
        // ownership, and no tile in this test may come out hidden.
        StoreTileContext context{player, selection, kNow, Tr, [](const std::string&) { return true; }};
        // The tab is an argument of its own, apart from the offer's type: here a General offer is
        // built for the ChessSet tab.
        const StoreTileView v =
            StoreTile::Build(ShopType::ChessSet, std::make_shared<ShopItem>(offer), context);
        EXPECT_EQ(v.isOwn, c.isOwn);
        EXPECT_EQ(v.showBuy, c.showBuy);
        // Price text and picture count only while the buy button shows. The free offer never gets
        // here, so gem is the only alternative to coin.
        if (c.showBuy) {
            EXPECT_EQ(v.priceText, "20");
            EXPECT_EQ(v.priceImg, c.priceType == PriceType::Coin ? "sh_coin" : "sh_gem");
        }
        EXPECT_EQ(v.showUse, c.showUse);
        if (c.showUse) {
            EXPECT_EQ(v.useSid, c.useSid);
        }
        EXPECT_EQ(v.remainText, c.remain);
        EXPECT_FALSE(v.isHidden);
    }
}

TEST(StoreTileTest, TitlesAndHiddenTiles) {
    struct Case {
        const char* name;
        uint32_t id;
        std::optional<Currency> ccy;
        Unit firstUnit;
        bool hasPicture;
        const char* title;
        bool isHidden;
    };
    // A duration adds whole days to the title: 30 * 86400 seconds gives "(30 days)", while 86399
    // is under one day and adds nothing. Without a table text the title falls back to the
    // currency, gems before coins: 500 coins with 20 gems reads "20 gems". An empty title or a
    // missing picture hides the tile.
    const Case cases[] = {
        {"named offer", 1, std::nullopt, kPermanent0, true, "Offer one", false},
        {"thirty days", 2, std::nullopt, Unit(UnitType::Second, 30 * 86400), true, "Offer two (30 days)",
         false},
        {"one day", 2, std::nullopt, Unit(UnitType::Second, 86400), true, "Offer two (1 day)", false},
        {"under a day", 2, std::nullopt, Unit(UnitType::Second, 86399), true, "Offer two", false},
        {"no text in the tables", 3, std::nullopt, kPermanent0, true, "", true},
        {"no picture", 1, std::nullopt, kPermanent0, false, "Offer one", true},
        {"coins only", 4, Currency(500, 0), kPermanent0, true, "500 coins", false},
        {"gems first", 4, Currency(500, 20), kPermanent0, true, "20 gems", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopItem offer = Offer(c.id, PriceType::Gem, {{false, 7, c.firstUnit}});
        offer._obtain._ccy = c.ccy;
        // A currency offer must carry no item, so that its title and ownership depend on the
        // currency alone.
        if (c.ccy) offer._obtain._chaItems.clear();
        const ClientPlayerData player;
        PlayerSelection selection;
        const bool hasPicture = c.hasPicture;
        StoreTileContext context{player, selection, kNow, Tr,
                                 [hasPicture](const std::string&) { return hasPicture; }};
        const StoreTileView v =
            StoreTile::Build(ShopType::General, std::make_shared<ShopItem>(offer), context);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.isHidden, c.isHidden);
        if (c.ccy) {
            // No grant is left to look for, and an empty list must not pass as "everything held".
            EXPECT_FALSE(v.isOwn);
        }
    }
}

TEST(StoreTileTest, TheNoneTileAndTheChoicesOfEachTab) {
    const ClientPlayerData player;
    PlayerSelection selection;
    // Both offers are free, so they count as owned although the player holds nothing.
    auto set = std::make_shared<ShopItem>(Offer(13, PriceType::None, {{false, 7, kPermanent0}}));
    auto board = std::make_shared<ShopItem>(Offer(21, PriceType::None, {{false, 8, kPermanent0}}));
    StoreTileContext context{player, selection, kNow, Tr, [](const std::string&) { return true; }};

    // A null offer stands for the "None" tile. It is selected while the tab has no choice, and it
    // offers no use button.
    StoreTileView none = StoreTile::Build(ShopType::ChessSet, nullptr, context);
    EXPECT_TRUE(none.isOwn);
    EXPECT_TRUE(none.isSelect);
    EXPECT_TRUE(none.showCheck);
    EXPECT_FALSE(none.showUse);
    EXPECT_EQ(none.title, "None");
    EXPECT_EQ(none.img, "sh_forbiden");

    // The context already exists at this point. The checks below work only if it refers to this
    // selection; a copy taken earlier would still be empty.
    selection._selChessSet = set;
    selection._selModelItemDic[ModelItemType::Board] = board;
    EXPECT_FALSE(StoreTile::Build(ShopType::ChessSet, nullptr, context).isSelect);
    EXPECT_TRUE(StoreTile::Build(ShopType::ChessSet, set, context).showCheck);
    // The board is chosen, but in the model dictionary; the ChessSet tab looks at _selChessSet
    // only.
    EXPECT_FALSE(StoreTile::Build(ShopType::ChessSet, board, context).isSelect);
    EXPECT_TRUE(StoreTile::Build(ShopType::Board, board, context).isSelect);
    EXPECT_FALSE(StoreTile::Build(ShopType::Board, nullptr, context).isSelect);
    // The general store marks what is owned.
    EXPECT_TRUE(StoreTile::Build(ShopType::General, set, context).isSelect);

    // General has no choice of its own and the chess set has a separate field, so neither maps to
    // a key of the model dictionary.
    EXPECT_EQ(StoreTile::ShopTypeToModelType(ShopType::General), ModelItemType::None);
    EXPECT_EQ(StoreTile::ShopTypeToModelType(ShopType::ChessSet), ModelItemType::None);
    EXPECT_EQ(StoreTile::ShopTypeToModelType(ShopType::Pawn), ModelItemType::Pawn);
    EXPECT_EQ(StoreTile::ShopTypeToModelType(ShopType::Board), ModelItemType::Board);
}

}  // namespace
