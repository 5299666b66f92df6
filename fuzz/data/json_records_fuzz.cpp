// Every JSON reader of the player data on any document: the first input byte
// picks the reader, the rest is the JSON text. A reader never throws, and a
// record (or collection) it kept, written as JSON and read again, writes the
// same JSON: nothing is lost or changed by a save and reload.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/items/ChaItem.h"
#include "data/items/CommandItem.h"
#include "data/items/ItemBase.h"
#include "data/items/ModelItem.h"
#include "data/items/Obtain.h"
#include "data/items/ShopItem.h"
#include "data/items/TCDataFactory.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientChaRelation.h"
#include "data/player/FindInfo.h"
#include "data/player/PlayerSelection.h"
#include "data/quests/ChaQuest.h"
#include "data/quests/ChaSkill.h"
#include "data/quests/Condition.h"
#include "data/quests/Quest.h"
#include "data/quests/Skill.h"
#include "data/quests/SkillProvider.h"
#include "data/quests/SkillUnit.h"
#include "data/units/ChaEffect.h"
#include "data/units/Currency.h"
#include "data/units/Interval.h"
#include "data/units/SubEffect.h"
#include "data/units/Unit.h"
#include "framework/json/TeskJson.h"
#include "support/FuzzCatalogue.h"
#include "support/FuzzCheck.h"
#include "support/RecordSelectors.h"

namespace {

using fuzzsupport::FuzzCatalogue;
using Reread = std::function<JsonNode(const JsonNode&)>;

// `written` is what the reader kept, as JSON; reading it back must keep it.
void CheckStable(const char* reader, const JsonNode& written, const Reread& reread) {
    // The comparison is made on text, not on nodes, so a change in how a value is written counts
    // as well as a change in the value itself.
    const std::string first = TeskJson::ToText(written);
    const std::string second = TeskJson::ToText(reread(written));
    // Both texts go into the message, the kept record first and its reread form second, so a
    // failure shows the lost or altered member without rerunning the input.
    FUZZ_CHECK(first == second,
               std::string(reader) + " changes a record it wrote:\n  " + first + "\n  " + second);
}

// Writes only the relations and drops the dictionary's keys, so each relation's own JSON must
// carry whatever JsonToDic needs to build its key again. The array follows the dictionary's
// iteration order, which must therefore come out the same after a reread, or the texts differ.
template <class Dic>
JsonNode RelationsToJson(const Dic& dic) {
    // Starting from an explicit array makes an empty dictionary write as an empty array; a default
    // JsonNode would write as null.
    JsonNode array = JsonNode::array();
    for (const auto& [id, relation] : dic) array.push_back(relation.ToJson());
    return array;
}

using Case = std::function<void(const JsonNode&)>;

// A reader's position in this list is its selector, so the order has to follow
// fuzzsupport::JsonRecord. The entry point compares only the number of entries, so two swapped
// readers would go unnoticed. Adding an entry also changes the modulo there, and with it the
// reader that some existing inputs reach.
const std::vector<Case>& Cases() {
    // The stored lambdas capture this catalogue by reference and are called long after Cases has
    // returned, so Get must hand out an object that lives as long as the static list.
    const FuzzCatalogue& c = FuzzCatalogue::Get();
    // Built on the first call and reused for every later input. The readers therefore keep nothing
    // of their own between inputs: each record or collection they fill is a local.
    static const std::vector<Case> cases = {
        [](const JsonNode& node) {
            // The same lambda serves twice: once on the raw input to get the kept record as JSON,
            // and once inside CheckStable on that JSON. Unit is filled in place by FromJson, so
            // each pass needs a new Unit; a shared one could keep values from the first pass and
            // hide a member lost in the second.
            const auto reread = [](const JsonNode& n) {
                Unit unit;
                unit.FromJson(n);
                return unit.ToJson();
            };
            // The first pass may drop or normalise whatever it likes. Only its output has to be a
            // fixed point: if the input holds a member the reader ignores, both texts lack it and
            // the check passes.
            CheckStable("Unit", reread(node), reread);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return Currency::CreateFromJson(n).ToJson(); };
            CheckStable("Currency", reread(node), reread);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return ChaEffect::CreateFromJson(n).ToJson(); };
            CheckStable("ChaEffect", reread(node), reread);
        },
        [&c](const JsonNode& node) {
            // JsonToDic adds to a dictionary passed in by the caller, so a fresh one per pass
            // keeps the first pass's entries out of the second.
            const auto reread = [&c](const JsonNode& n) {
                ChaEffectDic dic;
                ChaEffect::JsonToDic(n, dic, c.clock);
                return ChaEffect::DicToJson(dic);
            };
            CheckStable("ChaEffect::JsonToDic", reread(node), reread);
            // Reading the raw input here by hand takes the same two steps as rereadList below, so
            // the check amounts to starting from rereadList(node).
            std::vector<ChaEffect> list;
            ChaEffect::JsonToList(node, list, c.clock);
            const auto rereadList = [&c](const JsonNode& n) {
                std::vector<ChaEffect> effects;
                ChaEffect::JsonToList(n, effects, c.clock);
                return ChaEffect::ListToJson(effects);
            };
            // The same node goes to the dictionary reader and then to the list reader, so each
            // input tests both, whichever shape it has.
            CheckStable("ChaEffect::JsonToList", ChaEffect::ListToJson(list), rereadList);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return SubEffect::CreateFromJson(n).ToJson(); };
            CheckStable("SubEffect", reread(node), reread);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return Interval::CreateFromJson(n).ToJson(); };
            CheckStable("Interval", reread(node), reread);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) {
                // The result can be empty when the reader refuses the node; it is then written as
                // JSON null. The second pass reads that null and must end at null too, so a
                // refused record passes as "null" against "null", while a reader that made a real
                // item out of null would fail.
                const auto item = ItemBase::CreateFromJsonByType(n);
                return item ? item->ToJson() : JsonNode();
            };
            // Only the by-type reader is held to the round trip. The two concrete factories called
            // after it have their results dropped, so for them the test is just that they do not
            // throw on a node of any type.
            CheckStable("ItemBase::CreateFromJsonByType", reread(node), reread);
            (void)ModelItem::CreateFromJson(node);
            (void)CommandItem::CreateFromJson(node);
        },
        [](const JsonNode& node) {
            // Unlike the single-item reader there is no empty result to turn into null: when
            // nothing is kept, DicToJson still writes the empty dictionary, and that form has to
            // read back as empty.
            const auto reread = [](const JsonNode& n) {
                ItemDic items;
                ItemBase::JsonToDic(n, items);
                return ItemBase::DicToJson(items);
            };
            CheckStable("ItemBase::JsonToDic", reread(node), reread);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                // Both passes read against the same catalogue items and clock, so a difference
                // between the texts points at the reader or the writer and not at changed
                // surroundings.
                const auto offer = ShopItem::CreateFromJson(n, c.items, c.clock);
                return offer ? offer->ToJson() : JsonNode();
            };
            CheckStable("ShopItem", reread(node), reread);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                ShopItemDic shop;
                ShopItem::JsonToDic(n, c.items, shop, c.clock);
                return ShopItem::DicToJson(shop);
            };
            CheckStable("ShopItem::JsonToDic", reread(node), reread);
            // The products are read into a dictionary that is then dropped. Neither this call nor
            // the single-product one after it is compared with anything; they only have to return
            // without throwing.
            ShopItemDic products;
            TCDataFactory::JsonToProdShopItemDic(node, c.items, products, c.clock);
            (void)TCDataFactory::JsonToProdShopItem(node, c.items, c.clock);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                const auto held = ChaItem::CreateFromJson(n, c.items);
                return held ? held->ToJson() : JsonNode();
            };
            CheckStable("ChaItem", reread(node), reread);
            // The collection reader is checked apart from the single one because it has its own
            // path, with the clock as an extra argument and its own writer.
            const auto rereadDic = [&c](const JsonNode& n) {
                ChaItemDic dic;
                ChaItem::JsonToDic(n, c.items, dic, c.clock);
                return ChaItem::DicToJson(dic);
            };
            CheckStable("ChaItem::JsonToDic", rereadDic(node), rereadDic);
            // This list is filled and dropped, so the list reader is tested for not throwing but
            // not for a stable round trip.
            std::vector<ChaItem> list;
            ChaItem::JsonToList(node, c.items, list, c.clock);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                // An Obtain comes back as an object with no empty case to test, so every parsed
                // input, a bare number or null included, must give a record whose JSON reads back
                // the same.
                return Obtain::CreateFromJson(n, c.items, c.clock).ToJson();
            };
            CheckStable("Obtain", reread(node), reread);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return Condition::CreateFromJson(n).ToJson(); };
            CheckStable("Condition", reread(node), reread);
            // The single, list and dictionary readers all get the same node. Each has its own
            // reread lambda because its output must go back through the reader that made it.
            const auto rereadList = [](const JsonNode& n) {
                std::vector<Condition> conds;
                Condition::JsonToList(n, conds);
                return Condition::ListToJson(conds);
            };
            CheckStable("Condition::JsonToList", rereadList(node), rereadList);
            // Entries that the first pass merges or leaves out are no failure, since the
            // comparison starts from what the dictionary held afterwards.
            const auto rereadDic = [](const JsonNode& n) {
                ConditionDic conds;
                Condition::JsonToDic(n, conds);
                return Condition::DicToJson(conds);
            };
            CheckStable("Condition::JsonToDic", rereadDic(node), rereadDic);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                const auto quest = Quest::CreateFromJson(n, c.items, c.clock);
                return quest ? quest->ToJson() : JsonNode();
            };
            CheckStable("Quest", reread(node), reread);
            const auto rereadDic = [&c](const JsonNode& n) {
                QuestDic quests;
                Quest::JsonToDic(n, c.items, quests, c.clock);
                return Quest::DicToJson(quests);
            };
            CheckStable("Quest::JsonToDic", rereadDic(node), rereadDic);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                // Progress is read against the catalogue's quests, where Quest itself is read
                // against the items and the clock; an empty result again becomes null.
                const auto progress = ChaQuest::CreateFromJson(n, c.quests);
                return progress ? progress->ToJson() : JsonNode();
            };
            CheckStable("ChaQuest", reread(node), reread);
            const auto rereadDic = [&c](const JsonNode& n) {
                ChaQuestDic dic;
                ChaQuest::JsonToDic(n, c.quests, dic);
                return ChaQuest::DicToJson(dic);
            };
            CheckStable("ChaQuest::JsonToDic", rereadDic(node), rereadDic);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                const auto skill = Skill::CreateFromJson(n, c.items, c.clock);
                return skill ? skill->ToJson() : JsonNode();
            };
            CheckStable("Skill", reread(node), reread);
            // From here on the results are not written back: the dictionary and the provider load
            // the same node only to show that neither throws. Both are locals, so no skills carry
            // over to the next input.
            SkillDic skills;
            Skill::JsonToDic(node, c.items, skills, c.clock);
            SkillProvider provider;
            provider.Load(node, c.items, c.clock);
        },
        [&c](const JsonNode& node) {
            (void)SkillUnit::CreateFromJson(node, c.skills);
            const auto reread = [&c](const JsonNode& n) {
                const auto skill = ChaSkill::CreateFromJson(n, c.skills);
                return skill ? skill->ToJson() : JsonNode();
            };
            CheckStable("ChaSkill", reread(node), reread);
            // The dictionary reader also takes the clock, which the single reader does without, so
            // a stable single skill does not prove the collection stable.
            const auto rereadDic = [&c](const JsonNode& n) {
                ChaSkillDic dic;
                ChaSkill::JsonToDic(n, c.skills, dic, c.clock);
                return ChaSkill::DicToJson(dic);
            };
            CheckStable("ChaSkill::JsonToDic", rereadDic(node), rereadDic);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return ChaStats::CreateFromJson(n).ToJson(); };
            CheckStable("ChaStats", reread(node), reread);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) {
                // This collection is written through RelationsToJson, so the check covers the
                // reader together with the order and keys it rebuilds from the bare array.
                ChaRelaDic dic;
                ClientChaRelation::JsonToDic(n, dic);
                return RelationsToJson(dic);
            };
            CheckStable("ClientChaRelation::JsonToDic", reread(node), reread);
            const auto rereadOne = [](const JsonNode& n) {
                return ClientChaRelation::CreateFromJson(n).ToJson();
            };
            CheckStable("ClientChaRelation", rereadOne(node), rereadOne);
        },
        [](const JsonNode& node) {
            const auto reread = [](const JsonNode& n) { return FindInfo::CreateFromJson(n).ToJson(); };
            CheckStable("FindInfo", reread(node), reread);
        },
        [&c](const JsonNode& node) {
            const auto reread = [&c](const JsonNode& n) {
                // Filled in place like Unit, so a new selection per pass is needed for a member
                // missing from the written JSON to show up as a difference.
                PlayerSelection selection;
                selection.FromJson(n, c.shop);
                return selection.ToJson();
            };
            CheckStable("PlayerSelection", reread(node), reread);
        },
    };
    return cases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte: data[0] would read past the end, and size - 1 below
    // would wrap round to a huge length.
    if (size == 0) return 0;
    const auto& cases = Cases();
    // A reader added without a selector, or the reverse, stops the run at the first input that is
    // not empty.
    FUZZ_CHECK(cases.size() == static_cast<size_t>(fuzzsupport::JsonRecord::Count),
               "one reader per selector");
    // A one-byte input leaves an empty text, which is not valid JSON and ends at the next line.
    const auto node = TeskJson::TryParse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!node) return 0;
    // The modulo makes every byte value valid. With the 21 readers listed, bytes 0 and 21 both
    // pick Unit, and 255 picks index 3, the ChaEffect collections. No handler surrounds the call,
    // so an exception from a reader ends the run as a failure.
    cases[data[0] % cases.size()](*node);
    return 0;
}
