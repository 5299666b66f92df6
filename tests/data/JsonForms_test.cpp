/*
 * Pins the JSON text of the data records and checks that reading it back loses nothing. Each case
 * holds a record already written to JSON, the exact text expected, and a function that reads a
 * node and writes it again; one test compares the first two, another sends the text through the
 * function. Records that refer to items, quests or skills are resolved against one shared set of
 * catalogues. The last two tests cover reordered members and members of the wrong type.
 */
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "RecordCodecs.h"
#include "data/items/ChaItem.h"
#include "data/items/CommandItem.h"
#include "data/items/ModelItem.h"
#include "data/items/Obtain.h"
#include "data/items/ShopItem.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientChaRelation.h"
#include "data/player/FindInfo.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/quests/Condition.h"
#include "data/quests/Quest.h"
#include "data/quests/SkillProvider.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"
#include "data/units/Interval.h"
#include "data/units/SubEffect.h"
#include "data/units/Unit.h"

using namespace datatest;

namespace {

// The catalogues the JSON readers resolve against.
struct Catalogues {
    TeskManualClock clock = ClockAt(NOW);
    ItemDic items = Catalogue();
    QuestDic quests;
    SkillProvider skills;

    // The clock and the items are ready before this body runs, because members are initialised
    // first; quests and skills are then read against them.
    Catalogues() {
        Quest::JsonToDic(
            Json(R"([{"id": 3, "type": 1, "claimType": 1, "obtain": {"ccy": {"coin": 50, "gem": 0}},
                                   "conds": [{"id": 2, "count": 3}]}])"),
            items, quests, clock);
        // Level 1 gives only its number, so the type, cooldown 600 and 10 coins expected in the
        // Skill case all come from the base entry.
        skills.Load(Json(R"([{"id": 1001, "lv": 1, "type": 1, "cooldown": 600,
                              "obtain": {"ccy": {"coin": 10, "gem": 0}}, "lvs": [{"lv": 1}]}])"),
                    items, clock);
    }
};

// One instance serves every case. The reread functions call this themselves, so they need no
// captures and can outlive the function that builds the cases.
const Catalogues& Cats() {
    static const Catalogues catalogues;
    return catalogues;
}

// The written node is produced while the cases are built, whereas reread runs later, inside the
// test.
struct JsonCase {
    std::string name;
    JsonNode written;
    std::string text;
    // Reads the record back from JSON and writes it again.
    std::function<JsonNode(const JsonNode&)> reread;
};

std::vector<JsonCase> JsonCases() {
    const auto& c = Cats();
    std::vector<JsonCase> cases;

    // One tick after NOW gives a value ending in 1. It is too large for a double to hold exactly,
    // so a detour through floating point would lose that last digit.
    const Unit date(UnitType::Date, NOW + 1);
    const auto rereadUnit = [](const JsonNode& node) {
        Unit unit;
        unit.FromJson(node);
        return unit.ToJson();
    };
    // The largest int64 value must also come through unchanged, as a number and not as a string.
    cases.push_back({"Unit date", date.ToJson(), R"({"type":4,"val":638396640000000001})", rereadUnit});
    cases.push_back({"Unit int64 max", Unit(UnitType::Date, std::numeric_limits<int64_t>::max()).ToJson(),
                     R"({"type":4,"val":9223372036854775807})", rereadUnit});
    cases.push_back({"Currency", Currency(5, 7).ToJson(), R"({"coin":5,"gem":7})",
                     [](const JsonNode& n) { return Currency::CreateFromJson(n).ToJson(); }});

    // This effect has no sub-effects, and the member is then left out of the text instead of being
    // written as an empty array. The same record is used again inside the Obtain case.
    ChaEffect effect;
    effect._id = 1001;
    effect._src = EffectSource::Shop;
    effect._unit = Unit(UnitType::Date, NOW + DAY);
    const auto rereadEffect = [](const JsonNode& n) { return ChaEffect::CreateFromJson(n).ToJson(); };
    cases.push_back({"ChaEffect without sub-effects", effect.ToJson(),
                     R"({"id":1001,"src":1,"unit":{"type":4,"val":638397504000000000}})", rereadEffect});
    ChaEffect withSubs = effect;
    // 4294967295 is the largest unsigned 32-bit value; read as a signed number of that size it
    // would turn negative.
    withSubs._id = 4294967295u;
    withSubs._subEffs = {SubEffect{SubEffectId::None, 3}, SubEffect{static_cast<SubEffectId>(5), -1}};
    cases.push_back({"ChaEffect with sub-effects", withSubs.ToJson(),
                     R"({"id":4294967295,"src":1,"unit":{"type":4,"val":638397504000000000},)"
                     R"("subEffs":[{"id":0,"val":3},{"id":5,"val":-1}]})",
                     rereadEffect});
    cases.push_back({"Interval", Interval{IntervalType::Day, 30}.ToJson(), R"({"type":1,"val":30})",
                     [](const JsonNode& n) { return Interval::CreateFromJson(n).ToJson(); }});

    // The result is dereferenced without a check, so this may only be used for nodes whose type
    // creates an item.
    const auto rereadItem = [](const JsonNode& n) { return ItemBase::CreateFromJsonByType(n)->ToJson(); };
    cases.push_back(
        {"CommandItem", c.items.at(2)->ToJson(),
         R"({"id":2,"type":1,"cmdType":1,"effect":{"id":1002,"src":1,"unit":{"type":2,"val":0}}})",
         rereadItem});
    ModelItem model;
    model._id = 5;
    model._modelType = ModelItemType::Knight;
    model._modelId = "k";
    // 0.5 and 0.25 are exact in binary, so their text is the same after every round trip.
    model._mat = Json(R"({"id":2,"v1":"a","v2":"b","v3":0.5,"v4":0.25})");
    cases.push_back(
        {"ModelItem", model.ToJson(),
         R"({"id":5,"type":2,"modelType":3,"modelId":"k","mat":{"id":2,"v1":"a","v2":"b","v3":0.5,"v4":0.25}})",
         rereadItem});

    const auto rereadChaItem = [](const JsonNode& n) {
        // Reading "{}" yields no item. Returning an empty object in that case lets the record
        // without an item go through the same comparison as the others.
        const auto item = ChaItem::CreateFromJson(n, Cats().items);
        return item ? item->ToJson() : JsonNode::object();
    };
    cases.push_back({"ChaItem permanent", ChaItem(c.items.at(12), Unit(UnitType::Permanent, 0)).ToJson(),
                     R"({"id":12,"unit":{"type":1,"val":0}})", rereadChaItem});
    cases.push_back({"ChaItem without item", ChaItem().ToJson(), "{}", rereadChaItem});

    Obtain obtain;
    obtain._chaEffs = {effect};
    obtain._chaItems = {ChaItem(c.items.at(1), Unit(UnitType::Second, 2592000))};
    // The currency is written with both members, so the zero gem count appears in the text.
    obtain._ccy = Currency(500, 0);
    const auto rereadObtain = [](const JsonNode& n) {
        return Obtain::CreateFromJson(n, Cats().items, Cats().clock).ToJson();
    };
    cases.push_back({"Obtain", obtain.ToJson(),
                     R"({"effects":[{"id":1001,"src":1,"unit":{"type":4,"val":638397504000000000}}],)"
                     R"("items":[{"id":1,"unit":{"type":7,"val":2592000}}],"ccy":{"coin":500,"gem":0}})",
                     rereadObtain});
    // Empty parts are left out, so a reward that gives nothing is written as an empty object.
    cases.push_back({"Obtain empty", Obtain().ToJson(), "{}", rereadObtain});

    ShopItem offer;
    offer._id = 5;
    offer._type = ShopType::Pawn;
    offer._priceType = PriceType::Coin;
    // The price is stored as a double and is therefore written as 150.0; the reader has to accept
    // that form as a whole number.
    offer._price = 150;
    offer._img = "pawn";
    offer._obtain._chaItems = {ChaItem(c.items.at(1), Unit(UnitType::Permanent, 0))};
    offer._disableFlag = 4;
    cases.push_back({"ShopItem", offer.ToJson(),
                     R"({"id":5,"type":3,"priceType":2,"price":150.0,"img":"pawn",)"
                     R"("obtain":{"items":[{"id":1,"unit":{"type":1,"val":0}}]},"disableFlag":4})",
                     [](const JsonNode& n) {
                         return ShopItem::CreateFromJson(n, Cats().items, Cats().clock)->ToJson();
                     }});

    cases.push_back({"Condition", Condition(1, 3).ToJson(), R"({"id":1,"count":3})",
                     [](const JsonNode& n) { return Condition::CreateFromJson(n).ToJson(); }});
    cases.push_back(
        {"Quest", c.quests.at(3)->ToJson(),
         R"({"id":3,"type":1,"claimType":1,"obtain":{"ccy":{"coin":50,"gem":0}},"conds":[{"id":2,"count":3}]})",
         [](const JsonNode& n) { return Quest::CreateFromJson(n, Cats().items, Cats().clock)->ToJson(); }});

    // Progress starts with the conditions of the quest, so position 0 is condition 2. Its count is
    // set to 1, below the 3 the quest asks for, to show that the progress value is written and not
    // the target.
    ChaQuest progress = ChaQuest::CreateFromQuest(c.quests.at(3));
    progress._conds[0]._count = 1;
    progress._isClaim = true;
    cases.push_back({"ChaQuest", progress.ToJson(), R"({"id":3,"conds":[{"id":2,"count":1}],"isClaim":1})",
                     [](const JsonNode& n) { return ChaQuest::CreateFromJson(n, Cats().quests)->ToJson(); }});

    // The holding below is created from this same resolved level, and its JSON has only the id and
    // level of the skill, so reading it back needs the skill catalogue.
    const auto skill = c.skills.ResolveSkill(1001, 1);
    cases.push_back(
        {"Skill", skill->ToJson(),
         R"({"id":1001,"lv":1,"type":1,"cooldown":600,"obtain":{"ccy":{"coin":10,"gem":0}}})",
         [](const JsonNode& n) { return Skill::CreateFromJson(n, Cats().items, Cats().clock)->ToJson(); }});
    ChaSkill holding = ChaSkill::Create(skill);
    holding._unit = Unit(UnitType::Number, 2);
    // Another tick value ending in 1, to catch lost digits in the cooldown end as in the date
    // case.
    holding._endCdTick = NOW + 1;
    cases.push_back({"ChaSkill", holding.ToJson(),
                     R"({"id":1001,"lv":1,"unit":{"type":3,"val":2},"endCdTick":638396640000000001})",
                     [](const JsonNode& n) { return ChaSkill::CreateFromJson(n, Cats().skills)->ToJson(); }});

    cases.push_back({"ChaStats", recordsamples::Stats().ToJson(),
                     R"({"win":3,"lose":2,"draw":1,"leave":4,"point":1500.5,"highestPoint":1600.0})",
                     [](const JsonNode& n) { return ChaStats::CreateFromJson(n).ToJson(); }});

    cases.push_back(
        {"FindInfo", recordsamples::Find().ToJson(),
         R"({"channelId":5,"playSide":2,"thinkTimeMinute":10,"limitDiffPoint":200,"ratingType":2})",
         [](const JsonNode& n) { return FindInfo::CreateFromJson(n).ToJson(); }});

    ClientChaRelation rela;
    rela._id = 77;
    rela._name = "Somchai";
    rela._relation = Relation::FriAccept;
    rela._status = ActiveStatus::Online;
    cases.push_back({"ClientChaRelation", rela.ToJson(),
                     R"({"id":77,"name":"Somchai","relation":3,"status":1})",
                     [](const JsonNode& n) { return ClientChaRelation::CreateFromJson(n).ToJson(); }});
    return cases;
}

// The comparison is on text, so the order of members and the form of numbers count as well as the
// values.
TEST(JsonForms, RecordsWriteTheirMembersByName) {
    for (const auto& c : JsonCases()) EXPECT_EQ(TeskJson::ToText(c.written), c.text) << c.name;
}

// Parsing starts from the expected text and not from the written node, so this test checks the
// reader even when the writer is wrong.
TEST(JsonForms, RecordsSurviveARoundTripThroughText) {
    for (const auto& c : JsonCases()) {
        const JsonNode parsed = TeskJson::Parse(c.text);
        EXPECT_EQ(TeskJson::ToText(c.reread(parsed)), c.text) << c.name;
    }
}

// Besides the reversed order, the unit gives its type and date as strings, and the long date must
// still arrive without losing digits.
TEST(JsonForms, ReadersDoNotDependOnMemberOrder) {
    const auto effect = ChaEffect::CreateFromJson(Json(
        R"({"subEffs":[{"val":3,"id":0}],"unit":{"val":"638397504000000000","type":"4"},"src":1,"id":1001})"));
    EXPECT_EQ(effect._id, 1001u);
    EXPECT_EQ(effect._unit, Unit(UnitType::Date, NOW + DAY));
    ASSERT_EQ(effect._subEffs.size(), 1u);
    EXPECT_EQ(effect._subEffs[0]._val, 3);
}

TEST(JsonForms, MembersOfTheWrongTypeReadAsDefaults) {
    const auto& c = Cats();
    const auto effect =
        ChaEffect::CreateFromJson(Json(R"({"id":"abc","src":[1],"unit":5,"subEffs":{"id":1}})"));
    EXPECT_EQ(effect._id, 0u);
    EXPECT_EQ(effect._src, EffectSource::None);
    EXPECT_EQ(effect._unit, Unit());
    EXPECT_TRUE(effect._subEffs.empty());

    // The negative id becomes 0 and does not wrap round to a large unsigned value. The number 12
    // is taken as the text "12" for the image, but true is not taken as 1 for the flag.
    const auto offer = ShopItem::CreateFromJson(
        Json(R"({"id":-1,"type":"x","price":"abc","img":12,"obtain":7,"disableFlag":true})"), c.items,
        c.clock);
    EXPECT_EQ(offer->_id, 0u);
    EXPECT_EQ(offer->_price, 0.0);
    EXPECT_EQ(offer->_img, "12");
    EXPECT_EQ(offer->_obtain, Obtain());
    EXPECT_EQ(offer->_disableFlag, 0);

    const auto quest = Quest::CreateFromJson(Json(R"({"id":4,"conds":"x","obtain":[]})"), c.items, c.clock);
    EXPECT_TRUE(quest->_conds.empty());
    EXPECT_EQ(quest->_obtain, Obtain());

    // A type that cannot be read gives null and not a default item, because the type decides which
    // class to create.
    EXPECT_EQ(ItemBase::CreateFromJsonByType(Json(R"({"id":1,"type":"two"})")), nullptr);
    EXPECT_EQ(ItemBase::CreateFromJsonByType(Json("[1,2]")), nullptr);
    // Only the type has to be right for a model to be created: a numeric modelId turns into text,
    // and an absent mat stays null.
    const auto model =
        ModelItem::From(ItemBase::CreateFromJsonByType(Json(R"({"id":8,"type":2,"modelId":42})")));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->_modelId, "42");
    EXPECT_TRUE(model->_mat.is_null());

    // Numeric strings are converted, "abc" and missing members become 0, and the record is still
    // returned.
    EXPECT_EQ(ChaStats::CreateFromJson(Json(R"({"win":"3","point":"abc","highestPoint":"12.5"})")).ToJson(),
              Json(R"({"win":3,"lose":0,"draw":0,"leave":0,"point":0.0,"highestPoint":12.5})"));
    EXPECT_EQ(FindInfo::CreateFromJson(JsonNode()), FindInfo());
}

}  // namespace
