// The seeded content: what the master serves and the packaged client files
// made from it.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "MasterHarness.h"
#include "data/items/ModelItem.h"
#include "server/master/catalogue/MasterCatalogue.h"
#include "support/TestTempDir.h"

namespace {

// Loaded once per test program and kept by the static pointer until exit, so references into the
// catalogue stay valid after the returned copy is gone.
std::shared_ptr<const MasterCatalogue> Seed() {
    static auto catalogue = MasterCatalogue::LoadFromDir(THAICHESS_CONTENT_DIR);
    return catalogue;
}

// Compares whole texts and not parsed JSON, so a difference in spacing or key order also counts as
// stale. After a change to the seeded content the packaged files have to be generated again.
TEST(CatalogueContent, PackagedClientFilesEqualTheGeneratedOnes) {
    const auto cat = Seed();
    const std::filesystem::path text = std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Text";
    const std::pair<const char*, std::string> files[] = {
        {"DefItem.json", cat->DefItemText()},
        {"DefMatchConfig.json", cat->DefMatchConfigText()},
        {"RudeWord.json", cat->RudeWordText()},
    };
    for (const auto& [name, generated] : files) {
        EXPECT_EQ(TestTempDir::ReadText(text / name), generated)
            << "resources/Text/" << name << " is stale; run thaichess-catalogue --out resources/Text";
    }
}

TEST(CatalogueContent, DefaultItemsAreCatalogueModelsOfTheirSlot) {
    const auto cat = Seed();
    const auto defItems = TeskJson::Parse(cat->DefItemText());
    ASSERT_EQ(defItems.size(), 14u);
    for (const auto& item : defItems) {
        const auto found = ItemBase::Find(cat->items, TeskJson::GetUInt(item, "id"));
        ASSERT_NE(found, nullptr) << item.dump();
        // The entry must match the catalogue item in full, so a default item cannot drift from the
        // served item with the same id.
        EXPECT_EQ(found->ToJson(), item);
    }
    const auto config = TeskJson::Parse(cat->DefMatchConfigText());
    for (const char* side : {"p1", "p2"}) {
        ASSERT_EQ(config[side]["model"].size(), 8u) << side;
        // The key is the model type as a decimal number and the value is the item id as a string,
        // hence the conversion before the lookup.
        for (const auto& [slot, id] : config[side]["model"].items()) {
            // The cast gives null both for an id the catalogue lacks and for an item that is not a
            // model, so the one assertion covers both.
            auto model = std::dynamic_pointer_cast<const ModelItem>(
                ItemBase::Find(cat->items, static_cast<uint32_t>(std::stoul(id.get<std::string>()))));
            ASSERT_NE(model, nullptr) << side << " " << slot;
            EXPECT_EQ(std::to_string(static_cast<int>(model->_modelType)), slot);
        }
    }
}

TEST(CatalogueContent, DocumentsCarryTheirVersionAndOnlyIntegers) {
    const auto cat = Seed();
    // The client's readers take "1.5" as 0: no decimal point between digits.
    auto hasDecimal = [](const std::string& text) {
        // Starting at 1 and stopping one short of the end keeps both neighbours inside the text;
        // texts under three characters skip the loop. In "1.5" the dot at index 1 has digits on
        // both sides and is reported. Text inside strings is scanned too, so a name containing
        // "1.5" would fail as well.
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            // The cast is needed because std::isdigit is undefined for negative values, and bytes
            // of non-ASCII text are negative where char is signed.
            if (text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(text[i + 1])))
                return true;
        }
        return false;
    };
    // The version must be the same in the document's text and in its version field, and the
    // metadata checked below must repeat it.
    for (const auto* doc : {&cat->itemDoc, &cat->shopItemDoc, &cat->skillDoc, &cat->questDoc}) {
        const auto node = TeskJson::Parse(doc->text);
        EXPECT_TRUE(node["arr"].is_array());
        EXPECT_EQ(node["version"], doc->version);
        EXPECT_TRUE(master_test::IsLowerHex(doc->version, 16)) << doc->version;
        EXPECT_FALSE(hasDecimal(doc->text)) << doc->text;
    }
    const auto meta = cat->MetadataNode();
    EXPECT_EQ(meta["version"]["item"], cat->itemDoc.version);
    EXPECT_EQ(meta["version"]["shopItem"], cat->shopItemDoc.version);
    EXPECT_EQ(meta["version"]["skill"], cat->skillDoc.version);
    EXPECT_EQ(meta["version"]["quest"], cat->questDoc.version);
    EXPECT_NE(cat->itemDoc.version, cat->shopItemDoc.version);
}

TEST(CatalogueContent, ClientReadersKeepEveryEntry) {
    // The client replaces its item table with the served one and resolves the
    // other catalogues against it: nothing may be dropped on the way.
    const auto cat = Seed();
    // Filled first because the shop, skill and quest readers take this table as an argument and
    // resolve item ids against it.
    ItemDic items;
    ItemBase::JsonToDic(TeskJson::Parse(cat->itemDoc.text)["arr"], items);
    EXPECT_EQ(items.size(), 31u);
    ShopItemDic shop;
    ShopItem::JsonToDic(TeskJson::Parse(cat->shopItemDoc.text)["arr"], items, shop);
    ASSERT_EQ(shop.size(), 12u);
    EXPECT_EQ(shop.at(13)->_obtain._chaItems.size(), 7u);
    EXPECT_EQ(shop.at(13)->_price, 5000.0);
    EXPECT_EQ(shop.at(4)->_disableFlag, 4);
    for (const auto& [id, offer] : shop) {
        for (const auto& grant : offer->_obtain._chaItems) {
            // Other unit types use the value as an amount or a time; for a permanent grant it has
            // to be exactly 1.
            if (grant._unit._type == UnitType::Permanent) {
                EXPECT_EQ(grant._unit._val, 1) << id;
            }
        }
    }
    SkillProvider skills;
    skills.Load(TeskJson::Parse(cat->skillDoc.text)["arr"], items);
    // The assertion guards the dereference on the next line. The two lookups of skill 1001 must
    // differ in cooldown, 240 against 300, so the second argument has to select the entry.
    ASSERT_NE(skills.ResolveSkill(1001, 2), nullptr);
    EXPECT_EQ(skills.ResolveSkill(1001, 2)->_cooldown, 240);
    EXPECT_EQ(skills.ResolveSkill(1001, 1)->_cooldown, 300);
    QuestDic quests;
    Quest::JsonToDic(TeskJson::Parse(cat->questDoc.text)["arr"], items, quests);
    EXPECT_EQ(quests.size(), 5u);
    EXPECT_EQ(quests.at(5)->_type, QuestType::Active);
}

TEST(CatalogueContent, NewAccountDefaults) {
    // A reference into the catalogue, valid because Seed keeps its own owning pointer.
    const auto& def = Seed()->defaults;
    EXPECT_EQ(def.name, "");
    EXPECT_EQ(def.ccy, Currency(1000, 10));
    EXPECT_EQ(def.stats._point, 1000.0);
    EXPECT_EQ(def.stats._highestPoint, 1000.0);
    EXPECT_TRUE(def.items.empty());
    ASSERT_EQ(def.skills.size(), 1u);
    EXPECT_EQ(def.skills[0]._unit, Unit(UnitType::Number, 5));
    EXPECT_EQ(def.quests.size(), 5u);
    EXPECT_EQ(def.matchCoinsPerDay, 200);
}

// A refused word counts anywhere inside a name, as in "xXbitchXx", and a space placed within a
// Thai word does not hide it. "Peacock" and "หีบเพลง" guard the other side: ordinary words that
// contain a shorter rude one must pass.
TEST(CatalogueContent, RefusedWordsIgnoreCaseAndSpaces) {
    const auto cat = Seed();
    const std::pair<const char*, bool> cases[] = {
        {"Fuck", true},     {"f u c k", true}, {"xXbitchXx", true}, {"ไอ้เหี้ย", true},   {"เหี้ ย", true},
        {"Somchai", false}, {"สมชาย", false},  {"Peacock", false},  {"หีบเพลง", false},
    };
    for (const auto& [name, refused] : cases) EXPECT_EQ(cat->HasRudeWord(name), refused) << name;
    // The stored words must be free of spaces and never empty: an empty word would be found in
    // every name and refuse them all.
    for (const auto& word : cat->rudeWords) {
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(word.find(' '), std::string::npos) << word;
    }
}

// A copy of the seed with one file replaced.
class BrokenContent : public ::testing::Test {
protected:
    // Also called by the test itself before each case, so overwriting has to be allowed; otherwise
    // the second copy would throw on the files already there.
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(THAICHESS_CONTENT_DIR))
            std::filesystem::copy(entry.path(), _dir.Path() / entry.path().filename(),
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the catalogue is loaded. The default mode truncates, so nothing of the
        // seeded text remains.
        std::ofstream(_dir.Path() / name) << text;
    }
    TestTempDir _dir;
};

// Content errors must stop the load with ContentError instead of being skipped or repaired. Among
// the cases are a price of 10.5, an items file holding an object instead of an array, a rude word
// made of one space, and text that is not JSON.
TEST_F(BrokenContent, IsRefusedAtStartUp) {
    const std::pair<const char*, const char*> cases[] = {
        {"shop.json",
         R"([{"id":1,"type":1,"priceType":2,"price":10,"obtain":{"items":[{"id":999,"unit":{"type":3,"val":1}}]}}])"},
        {"shop.json", R"([{"id":1,"type":1,"priceType":2,"price":10.5,"obtain":{}}])"},
        {"shop.json",
         R"([{"id":1,"type":2,"priceType":2,"price":10,"obtain":{"items":[{"id":1001,"unit":{"type":1,"val":0}}]}}])"},
        {"items.json", R"([{"id":1,"type":7}])"},
        {"items.json", R"({"id":1})"},
        {"quests.json", R"([{"id":1,"type":1,"obtain":{"items":[{"id":5,"unit":{"type":3,"val":1}}]}}])"},
        {"rude_words.json", R"(["ok", " "])"},
        {"defaults.json", R"({"matchConfig":{"p1":[101],"p2":[1011]}})"},
        {"skills.json", "[not json"},
    };
    for (const auto& [file, text] : cases) {
        // Restores the file the previous case replaced, so each case is judged with a single
        // broken file.
        SetUp();
        Write(file, text);
        EXPECT_THROW(MasterCatalogue::LoadFromDir(_dir.Path()), ContentError) << file << ": " << text;
    }
    std::filesystem::remove(_dir.Path() / "items.json");
    EXPECT_THROW(MasterCatalogue::LoadFromDir(_dir.Path()), ContentError);
}

}  // namespace
