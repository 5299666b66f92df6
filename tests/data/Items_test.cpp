/*
 * Checks how shop offers, items and skills are built from JSON, and which objects they share
 * afterwards. The first tests parse single offers through a fixture and look at price, reward and
 * disable flag; the next ones cover string ids, type mapping and the choice of item subclass. The
 * ownership tests compare raw addresses, because equal contents would not show whether a record
 * was shared or copied.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/items/ChaItem.h"
#include "data/items/CommandItem.h"
#include "data/items/ModelItem.h"
#include "data/items/ShopItem.h"
#include "data/items/TCDataFactory.h"
#include "data/player/PlayerSelection.h"
#include "data/quests/SkillProvider.h"

using namespace datatest;

namespace {

// GoogleTest builds a new fixture for each test, so a test may change the clock or the items
// without affecting the others.
class ShopFixture : public ::testing::Test {
protected:
    TeskManualClock clock = ClockAt(NOW);
    ItemDic items = Catalogue();

    std::shared_ptr<ShopItem> Offer(const std::string& text) {
        return TCDataFactory::JsonToProdShopItem(Json(text), items, clock);
    }
};

// A fraction is not rounded: 1.5 and "99.5" both read as 0, while 150.0 passes because its value
// is whole. Numeric strings are accepted and negative prices are kept.
TEST_F(ShopFixture, PriceIsReadAsAWholeNumber) {
    const struct {
        const char* json;
        double price;
    } cases[] = {
        {R"({"price":150})", 150.0}, {R"({"price":"150"})", 150.0}, {R"({"price":150.0})", 150.0},
        {R"({"price":1.5})", 0.0},   {R"({"price":"99.5"})", 0.0},  {R"({})", 0.0},
        {R"({"price":-20})", -20.0},
    };
    for (const auto& c : cases) EXPECT_EQ(Offer(c.json)->_price, c.price) << c.json;
}

// Currency belongs to neither the items nor the effects, so both getters return null and callers
// must check before they dereference.
TEST_F(ShopFixture, CurrencyOfferHasNoFirstUnit) {
    const auto offer = Offer(R"({"id":7,"obtain":{"ccy":{"coin":500}}})");
    EXPECT_TRUE(offer->IsObtainCurrency());
    EXPECT_EQ(offer->_obtain._ccy, Currency(500, 0));
    EXPECT_EQ(offer->GetFirstObtainUnit(), nullptr);
    EXPECT_EQ(offer->GetFirstObtainItem(), nullptr);
}

// The effect wins even though the item is written first in the JSON. With no effects, the unit of
// the first item is returned.
TEST_F(ShopFixture, FirstObtainUnitPrefersTheFirstEffect) {
    const auto offer = Offer(R"({"obtain":{
        "items":[{"id":1,"unit":{"type":1,"val":0}}],
        "effects":[{"id":1001,"unit":{"type":7,"val":2592000}},{"id":1002,"unit":{"type":1}}]}})");
    ASSERT_NE(offer->GetFirstObtainUnit(), nullptr);
    EXPECT_EQ(*offer->GetFirstObtainUnit(), Unit(UnitType::Second, 2592000));
    EXPECT_FALSE(offer->IsObtainCurrency());

    const auto itemOnly = Offer(R"({"obtain":{"items":[{"id":3,"unit":{"type":3,"val":2}}]}})");
    ASSERT_NE(itemOnly->GetFirstObtainUnit(), nullptr);
    EXPECT_EQ(*itemOnly->GetFirstObtainUnit(), Unit(UnitType::Number, 2));
}

// Two of three items go: 99 is not in the catalogue, and item 1 has a date of tick 1, long before
// NOW. Item 3 and the effect stay, so one bad entry does not cost the offer its other rewards.
TEST_F(ShopFixture, AnUnknownItemInAnOfferDropsOnlyThatItem) {
    const auto offer = Offer(R"({"id":8,"obtain":{
        "items":[{"id":99,"unit":{"type":1}},{"id":3,"unit":{"type":1}},{"id":1,"unit":{"type":4,"val":1}}],
        "effects":[{"id":1001,"unit":{"type":1}}]}})");
    ASSERT_EQ(offer->_obtain._chaItems.size(), 1u);
    EXPECT_EQ(offer->_obtain._chaItems[0].GetId(), 3u);
    EXPECT_EQ(offer->_obtain._chaEffs.size(), 1u);
}

// 5 is 4 + 1, so two bits are set; they cover Windows and Ios and leave Android enabled.
TEST_F(ShopFixture, DisableFlagNamesClientTypes) {
    const auto offer = Offer(R"({"disableFlag":5})");
    EXPECT_TRUE(offer->IsDisabledOn(ClientType::Windows));
    EXPECT_FALSE(offer->IsDisabledOn(ClientType::Android));
    EXPECT_TRUE(offer->IsDisabledOn(ClientType::Ios));
}

// The middle part depends on the model type and the last part is the id. None and a value outside
// the enumeration, here 9, give an empty string instead of a partial id.
TEST(StringIds, FollowTheirPatterns) {
    const struct {
        ModelItemType type;
        const char* sid;
    } cases[] = {
        {ModelItemType::Pawn, "I_M_P_12"},
        {ModelItemType::Rook, "I_M_R_12"},
        {ModelItemType::Knight, "I_M_KN_12"},
        {ModelItemType::Bishop, "I_M_BI_12"},
        {ModelItemType::Queen, "I_M_Q_12"},
        {ModelItemType::King, "I_M_KI_12"},
        {ModelItemType::Board, "I_M_BO_12"},
        {ModelItemType::MoveTarget, "I_M_MT_12"},
        {ModelItemType::None, ""},
        {static_cast<ModelItemType>(9), ""},
    };
    for (const auto& c : cases) {
        ModelItem model;
        model._id = 12;
        model._modelType = c.type;
        EXPECT_EQ(model.GetStrId(), c.sid) << static_cast<int>(c.type);
    }
    ShopItem offer;
    offer._id = 5;
    EXPECT_EQ(offer.GetStrId(), "SH_5");
}

// Slots that stand for no single model type, such as ChessSet, map to None, and so does a value
// with no matching slot.
TEST(ShopTypes, PieceSlotsMapToModelTypes) {
    EXPECT_EQ(ShopTypeToModelItemType(ShopType::Pawn), ModelItemType::Pawn);
    EXPECT_EQ(ShopTypeToModelItemType(ShopType::King), ModelItemType::King);
    EXPECT_EQ(ShopTypeToModelItemType(ShopType::MoveTarget), ModelItemType::MoveTarget);
    EXPECT_EQ(ShopTypeToModelItemType(ShopType::ChessSet), ModelItemType::None);
    EXPECT_EQ(ShopTypeToModelItemType(static_cast<ShopType>(11)), ModelItemType::None);
}

TEST(ItemFactory, CreatesTheSubclassOfTheType) {
    const ItemDic items = Catalogue();
    const auto command = std::dynamic_pointer_cast<const CommandItem>(items.at(2));
    // Stops the test here if the cast failed, since the lines below dereference the pointer.
    ASSERT_TRUE(command);
    EXPECT_EQ(command->_type, ItemType::Command);
    EXPECT_TRUE(command->_effect.IsEffect(EffectId::ResetStats));
    EXPECT_EQ(command->_effect._unit, Unit(UnitType::Once, 0));

    const auto knight = ModelItem::From(items.at(12));
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->_modelType, ModelItemType::Knight);
    EXPECT_EQ(knight->_modelId, "knight_gold");
    // Asking for a model when the item is a command gives null, as does creating an item from a
    // null node, so both results need a check.
    EXPECT_EQ(ModelItem::From(items.at(2)), nullptr);
    EXPECT_EQ(ItemBase::CreateFromJsonByType(JsonNode()), nullptr);
}

// Catalogue records are shared: held items, offers, selections and skill
// levels point at the catalogue's objects, and stay valid after a reload.
TEST(Ownership, HeldItemsPointAtTheCatalogueItem) {
    const auto clock = ClockAt(NOW);
    ItemDic items = Catalogue();
    ChaItemDic held;
    ChaItem::JsonToDic(Json(R"([{"id":12,"unit":{"type":3,"val":3}}])"), items, held, clock);
    ASSERT_EQ(held.count(12), 1u);
    EXPECT_EQ(held.at(12)._item.get(), items.at(12).get());

    // A copy shares the catalogue item and has its own unit.
    ChaItem copy = held.at(12).Clone();
    // Only the copy goes from 3 to 2. If Clone shared the unit, the held item would drop to 2 as
    // well.
    copy._unit.DecreaseUnit(1);
    EXPECT_EQ(copy._item.get(), items.at(12).get());
    EXPECT_EQ(held.at(12)._unit._val, 3);
    EXPECT_EQ(copy._unit._val, 2);

    // Reloading the catalogue replaces it whole; the held item keeps the old
    // record alive and unchanged.
    const ItemBase* old = items.at(12).get();
    ItemBase::JsonToDic(Json(R"([{"id":12,"type":2,"modelType":3,"modelId":"knight_new"}])"), items);
    EXPECT_NE(items.at(12).get(), old);
    EXPECT_EQ(held.at(12)._item.get(), old);
    EXPECT_EQ(ModelItem::From(held.at(12)._item)->_modelId, "knight_gold");
}

TEST(Ownership, OffersAndSelectionsShareCatalogueRecords) {
    const auto clock = ClockAt(NOW);
    const ItemDic items = Catalogue();
    ShopItemDic shop;
    TCDataFactory::JsonToProdShopItemDic(
        Json(R"([{"id":20,"type":3,"obtain":{"items":[{"id":1,"unit":{"type":1}}]}}])"), items, shop, clock);
    EXPECT_EQ(shop.at(20)->GetFirstObtainItem().get(), items.at(1).get());

    // The selection files the offer under the model type, here Pawn for shop type 3, and what it
    // stores is the offer itself rather than the item inside it.
    PlayerSelection selection;
    ASSERT_TRUE(selection.SelectModel(shop.at(20)));
    EXPECT_EQ(selection._selModelItemDic.at(ModelItemType::Pawn).get(), shop.at(20).get());
}

// Levels 1 and 2 give no reward and point at one shared object worth 10 coins, so a change through
// one would show in the other. Level 3 has its own reward of 30 coins.
TEST(Ownership, SkillLevelsShareTheBaseRewardUnlessTheyGiveTheirOwn) {
    SkillProvider provider;
    provider.Load(Json(R"([{"id":1001,"obtain":{"ccy":{"coin":10}},
                            "lvs":[{"lv":1},{"lv":2},{"lv":3,"obtain":{"ccy":{"coin":30}}}]}])"),
                  Catalogue(), ClockAt(NOW));
    const auto first = provider.ResolveSkill(1001, 1);
    const auto second = provider.ResolveSkill(1001, 2);
    const auto third = provider.ResolveSkill(1001, 3);
    EXPECT_EQ(first->_obtain.get(), second->_obtain.get());
    EXPECT_NE(third->_obtain.get(), first->_obtain.get());
    EXPECT_EQ(first->GetObtain()._ccy, Currency(10, 0));
    EXPECT_EQ(third->GetObtain()._ccy, Currency(30, 0));
}

}  // namespace
