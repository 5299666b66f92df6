/*
 * Runs each collection reader on a fixed JSON text and compares what the collection then holds
 * with an expected list of strings. A table pairs every reader with a lambda that seeds a
 * collection with one stale entry, calls the reader and turns the result into text, so one loop
 * can check readers with different element types. Items, quests and skills that entries refer to
 * come from shared fixtures built on first use. A second test feeds the same lambdas input that is
 * not an array.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/items/ChaItem.h"
#include "data/items/ShopItem.h"
#include "data/items/TCDataFactory.h"
#include "data/player/ClientChaRelation.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/quests/Condition.h"
#include "data/quests/Quest.h"
#include "data/quests/Skill.h"
#include "data/quests/SkillProvider.h"
#include "data/units/ChaEffect.h"
#include "data/units/SubEffect.h"

using namespace datatest;

namespace {

// The readers run at tick 1000: a date of 2000 is valid, 1000 and 500 have expired.
const TeskManualClock& ReadClock() {
    static const TeskManualClock clock = ClockAt(1000);
    return clock;
}

const ItemDic& Items() {
    static const ItemDic items = Catalogue();
    return items;
}

const QuestDic& Quests() {
    // The lambda fills a local dictionary and returns it, because the reader needs a mutable
    // target while the shared fixture stays const.
    static const QuestDic quests = [] {
        QuestDic dic;
        Quest::JsonToDic(Json(R"([{"id":3},{"id":4}])"), Items(), dic, ReadClock());
        return dic;
    }();
    return quests;
}

// Skill 1001 with levels 1 and 2 is all that ChaSkill entries can resolve to; ids 77 and 0 in that
// case find nothing.
const SkillProvider& Skills() {
    static const SkillProvider provider = [] {
        SkillProvider skills;
        skills.Load(Json(R"([{"id":1001,"lvs":[{"lv":1},{"lv":2}]}])"), Items(), ReadClock());
        return skills;
    }();
    return provider;
}

using Summary = std::vector<std::string>;

// Elements are described in iteration order, so expected lists must follow it. Dictionaries come
// out by ascending id (shop ids 5, 6, 5, 0 end up as 0, 5, 6), while lists keep input order.
template <class Dic, class Describe>
Summary Describe_(const Dic& collection, Describe describe) {
    Summary summary;
    for (const auto& element : collection) summary.push_back(describe(element));
    return summary;
}

std::string Str(int64_t v) {
    return std::to_string(v);
}

// Offers are all kept, whatever they give (a later id replaces an earlier one).
constexpr const char* kShopInput = R"([
    {"id":5,"img":"a","obtain":{"items":[{"id":99,"unit":{"type":1}}]}},
    {"id":6,"price":1.5},
    {"id":5,"img":"b"},
    {}])";

Summary DescribeShop(const ShopItemDic& dic) {
    return Describe_(dic, [](const auto& e) { return Str(e.first) + ":" + e.second->_img; });
}

struct ReaderCase {
    const char* name;
    // Reads `node` into a collection that already holds a stale entry and
    // describes what the collection holds afterwards.
    std::function<Summary(const JsonNode&)> read;
    const char* input;
    Summary kept;
    // The reader appends to what the collection held instead of clearing it.
    bool keepsExisting = false;
};

// The table is built once and both tests walk it. Each lambda makes its own collection, so nothing
// carries over from one input to the next.
const std::vector<ReaderCase>& ReaderCases() {
    static const std::vector<ReaderCase> cases = {
        {"ChaEffect::JsonToDic",
         [](const JsonNode& node) {
             // Id 999 occurs in none of the inputs, so seeing it in a result means the reader did
             // not clear the dictionary.
             ChaEffectDic dic{{999, ChaEffect()}};
             // The date 500 has expired and is dropped before it can replace 2000. Entry 1002 has
             // no unit and is dropped too; 1003 ends with 5 because its second valid entry
             // replaces the first.
             ChaEffect::JsonToDic(node, dic, ReadClock());
             return Describe_(dic,
                              [](const auto& e) { return Str(e.first) + ":" + Str(e.second._unit._val); });
         },
         R"([{"id":1001,"unit":{"type":4,"val":2000}},
             {"id":1001,"unit":{"type":4,"val":500}},
             {"id":1002},
             {"id":1003,"unit":{"type":1,"val":0}},
             {"id":1003,"unit":{"type":3,"val":5}}])",
         {"1001:2000", "1003:5"}},
        {"ChaEffect::JsonToList",
         [](const JsonNode& node) {
             std::vector<ChaEffect> list{ChaEffect()};
             // The list form keeps duplicates, so 1003 appears twice. The second 1001 has date
             // 1000, equal to the clock, and is dropped: a date must lie after the current tick.
             ChaEffect::JsonToList(node, list, ReadClock());
             return Describe_(list, [](const auto& e) { return Str(e._id) + ":" + Str(e._unit._val); });
         },
         R"([{"id":1001,"unit":{"type":4,"val":2000}},
             {"id":1001,"unit":{"type":4,"val":1000}},
             {"id":1003,"unit":{"type":1,"val":0}},
             {"id":1003,"unit":{"type":3,"val":5}}])",
         {"1001:2000", "1003:0", "1003:5"}},
        {"SubEffect::JsonArrayToList",
         [](const JsonNode& node) {
             // This seed has to stay in front of the new elements, so it uses values that the
             // input does not contain. An entry without an id reads as id 0 and is still kept.
             std::vector<SubEffect> list{SubEffect{static_cast<SubEffectId>(9), 7}};
             SubEffect::JsonArrayToList(node, list);
             return Describe_(list,
                              [](const auto& s) { return Str(static_cast<int>(s._id)) + ":" + Str(s._val); });
         },
         R"([{"id":0,"val":1},{"val":2}])",
         {"9:7", "0:1", "0:2"},
         true},
        {"ItemBase::JsonToDic",
         [](const JsonNode& node) {
             ItemDic dic{{999, Items().at(1)}};
             // Types 1 and 2 are kept, while 3, 0 and a missing type produce no item. The later
             // entry for id 1 changes its type from 2 to 1.
             ItemBase::JsonToDic(node, dic);
             return Describe_(dic, [](const auto& e) {
                 return Str(e.first) + ":" + Str(static_cast<int>(e.second->_type));
             });
         },
         R"([{"id":1,"type":2},{"id":2,"type":3},{"id":3,"type":0},{"id":4,"type":1},{"id":1,"type":1},{"id":5}])",
         {"1:1", "4:1"}},
        {"ChaItem::JsonToDic",
         [](const JsonNode& node) {
             ChaItemDic dic{{999, ChaItem()}};
             // Three entries fail for different reasons: the second 1 has expired, 99 is not in
             // the catalogue, and 3 has no unit. Both entries for 12 are valid, so 4 replaces 1.
             ChaItem::JsonToDic(node, Items(), dic, ReadClock());
             return Describe_(dic,
                              [](const auto& e) { return Str(e.first) + ":" + Str(e.second._unit._val); });
         },
         R"([{"id":1,"unit":{"type":4,"val":2000}},
             {"id":1,"unit":{"type":4,"val":500}},
             {"id":99,"unit":{"type":1,"val":0}},
             {"id":3},
             {"id":12,"unit":{"type":3,"val":1}},
             {"id":12,"unit":{"type":3,"val":4}}])",
         {"1:2000", "12:4"}},
        {"ChaItem::JsonToList",
         [](const JsonNode& node) {
             std::vector<ChaItem> list{ChaItem()};
             ChaItem::JsonToList(node, Items(), list, ReadClock());
             return Describe_(list, [](const auto& i) { return Str(i.GetId()) + ":" + Str(i._unit._val); });
         },
         R"([{"id":1,"unit":{"type":4,"val":2000}},
             {"id":1,"unit":{"type":4,"val":500}},
             {"id":99,"unit":{"type":1,"val":0}},
             {"id":12,"unit":{"type":3,"val":1}},
             {"id":12,"unit":{"type":3,"val":4}}])",
         {"1:2000", "12:1", "12:4"}},
        {"ShopItem::JsonToDic",
         [](const JsonNode& node) {
             ShopItemDic dic{{999, std::make_shared<ShopItem>()}};
             // The empty object is kept as an offer with id 0 and an empty image, hence the
             // description with nothing after the colon.
             ShopItem::JsonToDic(node, Items(), dic, ReadClock());
             return DescribeShop(dic);
         },
         kShopInput,
         {"0:", "5:b", "6:"}},
        {"TCDataFactory::JsonToProdShopItemDic",
         [](const JsonNode& node) {
             ShopItemDic dic{{999, std::make_shared<ShopItem>()}};
             TCDataFactory::JsonToProdShopItemDic(node, Items(), dic, ReadClock());
             return DescribeShop(dic);
         },
         kShopInput,
         {"0:", "5:b", "6:"}},
        {"Quest::JsonToDic",
         [](const JsonNode& node) {
             QuestDic dic{{999, std::make_shared<Quest>()}};
             Quest::JsonToDic(node, Items(), dic, ReadClock());
             return Describe_(dic, [](const auto& e) {
                 return Str(e.first) + ":" + Str(static_cast<int>(e.second->_type));
             });
         },
         R"([{"id":3},{"id":4,"conds":[{"id":1,"count":2}]},{"id":3,"type":1}])",
         {"3:1", "4:0"}},
        {"ChaQuest::JsonToDic",
         [](const JsonNode& node) {
             ChaQuestDic dic{{999, ChaQuest()}};
             // Quest 9 is unknown and is dropped, although it is marked as claimed. GetCount takes
             // a position, not a condition id: position 0 gives -5 from condition 2, and gives 0
             // for quest 4, which has no conditions.
             ChaQuest::JsonToDic(node, Quests(), dic);
             return Describe_(dic, [](const auto& e) {
                 return Str(e.first) + ":" + Str(e.second._isClaim) + ":" + Str(e.second.GetCount(0));
             });
         },
         R"([{"id":3,"conds":[{"id":2,"count":-5}]},{"id":9,"isClaim":1},{"id":4,"isClaim":1}])",
         {"3:0:-5", "4:1:0"}},
        {"Condition::JsonToList",
         [](const JsonNode& node) {
             std::vector<Condition> list{Condition(9, 9)};
             Condition::JsonToList(node, list);
             return Describe_(list, [](const auto& c) { return Str(c._id) + ":" + Str(c._count); });
         },
         R"([{"id":1,"count":2},{"id":1,"count":3},{}])",
         {"1:2", "1:3", "0:0"}},
        {"Condition::JsonToDic",
         [](const JsonNode& node) {
             ConditionDic dic{{999, Condition(999, 1)}};
             Condition::JsonToDic(node, dic);
             return Describe_(dic, [](const auto& e) { return Str(e.first) + ":" + Str(e.second._count); });
         },
         R"([{"id":1,"count":2},{"id":1,"count":3},{}])",
         {"0:0", "1:3"}},
        {"Skill::JsonToDic",
         [](const JsonNode& node) {
             SkillDic dic{{999, std::make_shared<Skill>()}};
             // A level that is not a number reads as 0, and the skill is still kept.
             Skill::JsonToDic(node, Items(), dic, ReadClock());
             return Describe_(dic, [](const auto& e) { return Str(e.first) + ":" + Str(e.second->_lv); });
         },
         R"([{"id":1001,"lv":1},{"id":1002,"lv":"x"},{"id":1001,"lv":3}])",
         {"1001:3", "1002:0"}},
        {"SkillProvider::Load",
         [](const JsonNode& node) {
             SkillProvider provider;
             // Indexing creates the stale entry with no levels; Load must remove it even when its
             // input is not an array.
             provider.skillsDic[999] = {};
             // Level 1 takes the cooldown 600 of its skill, level 2 gives its own 300. Skill 1002
             // has an object in place of the array and 1003 has no levels at all, yet both keep an
             // entry with an empty level list.
             provider.Load(node, Items(), ReadClock());
             return Describe_(provider.skillsDic, [](const auto& e) {
                 std::string levels;
                 for (const auto& level : e.second) {
                     if (!levels.empty()) levels += ",";
                     levels += Str(level->_lv) + "/" + Str(level->_cooldown);
                 }
                 return Str(e.first) + ":" + levels;
             });
         },
         R"([{"id":1001,"cooldown":600,"lvs":[{"lv":1},{"lv":2,"cooldown":300}]},
             {"id":1002,"lvs":{"lv":1}},
             {"id":1003}])",
         {"1001:1/600,2/300", "1002:", "1003:"}},
        {"ChaSkill::JsonToDic",
         [](const JsonNode& node) {
             ChaSkillDic dic{{999, ChaSkill()}};
             // The second entry names an existing level, but its Number unit is down to 0, so it
             // is dropped and cannot replace the level 2 entry.
             ChaSkill::JsonToDic(node, Skills(), dic, ReadClock());
             return Describe_(dic, [](const auto& e) {
                 return Str(e.first) + ":" + Str(e.second._skill->_lv) + ":" + Str(e.second._unit._val);
             });
         },
         R"([{"id":1001,"lv":2,"unit":{"type":3,"val":1}},
             {"id":1001,"lv":1,"unit":{"type":3,"val":0}},
             {"id":77,"unit":{"type":1,"val":0}},
             {"id":0,"unit":{"type":1,"val":0}}])",
         {"1001:2:1"}},
        {"ClientChaRelation::JsonToDic",
         [](const JsonNode& node) {
             ChaRelaDic dic{{999, ClientChaRelation()}};
             ClientChaRelation::JsonToDic(node, dic);
             return Describe_(dic, [](const auto& e) {
                 return Str(e.first) + ":" + e.second._name + ":" + Str(static_cast<int>(e.second._relation));
             });
         },
         R"([{"id":5,"name":"a","relation":4},{"id":5,"name":"b","relation":9},{"id":0}])",
         {"0::0", "5:b:9"}},
    };
    return cases;
}

TEST(CollectionReaders, EachReaderKeepsWhatItsRuleKeeps) {
    for (const auto& c : ReaderCases()) EXPECT_EQ(c.read(Json(c.input)), c.kept) << c.name;
}

TEST(CollectionReaders, InputThatIsNotAnArrayGivesAnEmptyCollection) {
    for (const auto& c : ReaderCases()) {
        // The last input is a JSON string whose text looks like an array; it must count as a
        // string and not be parsed a second time.
        for (const char* input : {"null", "{}", R"({"id":1})", "5", R"("[1]")"}) {
            const Summary read = c.read(Json(input));
            if (c.keepsExisting) {
                // Only the seeded element is left: nothing was added and nothing was cleared.
                EXPECT_EQ(read.size(), 1u) << c.name << " " << input;
            } else {
                EXPECT_TRUE(read.empty()) << c.name << " " << input;
            }
        }
    }
}

}  // namespace
