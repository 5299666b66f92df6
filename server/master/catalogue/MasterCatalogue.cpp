/*
 * Reads the content folder into typed tables, checks the references between the files and prepares
 * the texts served from them. LoadFromDir goes from items to shop offers, skills and quests and
 * then to the defaults, because each stage looks up ids loaded before it. A failed check throws
 * ContentError, so no half-filled catalogue is returned. The served documents are made from the
 * raw JSON arrays, while the packaged client texts combine that JSON with the checked defaults and
 * the folded words.
 */
#include "server/master/catalogue/MasterCatalogue.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <openssl/sha.h>

#include "data/items/ModelItem.h"
#include "framework/util/TeskValidate.h"

namespace {

// Parser exceptions are rethrown as ContentError with the path in front, and an empty result is
// reported as a missing file, so the caller has one error type to handle.
JsonNode ReadContentFile(const std::filesystem::path& dir, const std::string& name) {
    const auto path = dir / name;
    std::optional<JsonNode> node;
    try {
        node = TeskJson::ParseFromFile(path);
    } catch (const std::exception& e) {
        throw ContentError(path.string() + ": " + e.what());
    }
    if (!node) throw ContentError(path.string() + ": missing");
    return *node;
}

JsonNode RequireArray(JsonNode node, const std::string& name) {
    if (!node.is_array()) throw ContentError(name + ": not a JSON array");
    return node;
}

// The client's readers parse numbers through their text, so a catalogue
// number must be written as an integer.
void RequireIntegers(const JsonNode& node, const std::string& where) {
    // The test is on how the number is written: 5 passes, while 5.0 is held as a floating-point
    // value and refused even though it is whole.
    if (node.is_number_float()) throw ContentError(where + ": " + node.dump() + " is not an integer");
    // Descends through objects and arrays to every depth; `where` stays the file name, so the
    // message identifies the number only by its text.
    if (node.is_structured()) {
        for (const auto& child : node) RequireIntegers(child, where);
    }
}

std::string Sha256Prefix(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 8; ++i) {
        // The high half of the byte comes first: 0xa7 adds 'a' and then '7'. Eight bytes make the
        // 16 digits.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

CatalogueDocument MakeDocument(const JsonNode& arr) {
    CatalogueDocument doc;
    // The hash covers the array alone, since the version itself goes into the surrounding object.
    // It is taken from the parsed JSON written out again, so changing only the whitespace of a
    // content file keeps the version.
    doc.version = Sha256Prefix(TeskJson::ToText(arr));
    JsonNode root = JsonNode::object();
    root["arr"] = arr;
    root["version"] = doc.version;
    doc.text = TeskJson::ToText(root);
    return doc;
}

// Every item id an obtain object names must exist: the record readers drop
// unknown ids without a word, which would quietly sell nothing.
void RequireObtainResolves(const JsonNode& obtain, const ItemDic& items, const std::string& where) {
    const JsonNode* list = TeskJson::Find(obtain, "items");
    // An obtain may leave out its item list, for example when it gives only currency, and then
    // there is nothing to resolve.
    if (!list) return;
    for (const auto& entry : *list) {
        const uint32_t id = TeskJson::GetUInt(entry, "id");
        if (!items.count(id)) throw ContentError(where + ": unknown item " + std::to_string(id));
        JsonNode unit = entry.value("unit", JsonNode());
        if (TeskJson::GetInt(unit, "type") == static_cast<int32_t>(UnitType::Permanent) &&
            TeskJson::GetLong(unit, "val") == 0)
            throw ContentError(where + ": a Permanent grant of item " + std::to_string(id) + " needs val 1");
    }
}

}  // namespace

std::string MasterCatalogue::FoldForWordCheck(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Only the space character is dropped; tabs and punctuation stay and still separate
        // letters in the comparison.
        if (c == ' ') continue;
        // The cast to unsigned char is required: std::tolower has undefined behaviour for the
        // negative values that non-ASCII bytes can have as plain char.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::shared_ptr<const MasterCatalogue> MasterCatalogue::LoadFromDir(const std::filesystem::path& dir) {
    auto cat = std::make_shared<MasterCatalogue>();

    // Items first: everything else resolves item ids as it is read.
    cat->_itemArr = RequireArray(ReadContentFile(dir, "items.json"), "items.json");
    RequireIntegers(cat->_itemArr, "items.json");
    for (const auto& element : cat->_itemArr) {
        auto item = ItemBase::CreateFromJsonByType(element);
        if (!item) throw ContentError("items.json: an entry of unknown type: " + element.dump());
        // emplace refuses an id that is already present. The message takes the id from the JSON
        // because `item` may have been moved from by then.
        if (!cat->items.emplace(item->_id, std::move(item)).second)
            throw ContentError("items.json: item " + std::to_string(TeskJson::GetUInt(element, "id")) +
                               " appears twice");
    }

    const JsonNode shopArr = RequireArray(ReadContentFile(dir, "shop.json"), "shop.json");
    RequireIntegers(shopArr, "shop.json");
    for (const auto& element : shopArr) {
        const std::string where = "shop.json offer " + std::to_string(TeskJson::GetUInt(element, "id"));
        // Has to run on the raw JSON before the typed reader, since an id dropped there could no
        // longer be noticed.
        RequireObtainResolves(element.value("obtain", JsonNode()), cat->items, where);
        auto offer = ShopItem::CreateFromJson(element, cat->items);
        if (!cat->shopItems.emplace(offer->_id, std::move(offer)).second)
            throw ContentError(where + " appears twice");
    }

    const JsonNode skillArr = RequireArray(ReadContentFile(dir, "skills.json"), "skills.json");
    RequireIntegers(skillArr, "skills.json");
    for (const auto& element : skillArr) {
        RequireObtainResolves(element.value("obtain", JsonNode()), cat->items, "skills.json");
        // A skill can carry an obtain of its own and one more in each entry of `lvs`, so both
        // places are checked.
        if (const JsonNode* lvs = TeskJson::Find(element, "lvs"); lvs && lvs->is_array()) {
            for (const auto& lv : *lvs)
                RequireObtainResolves(lv.value("obtain", JsonNode()), cat->items, "skills.json");
        }
    }
    cat->skills.Load(skillArr, cat->items);

    const JsonNode questArr = RequireArray(ReadContentFile(dir, "quests.json"), "quests.json");
    RequireIntegers(questArr, "quests.json");
    for (const auto& element : questArr)
        RequireObtainResolves(element.value("obtain", JsonNode()), cat->items, "quests.json");
    Quest::JsonToDic(questArr, cat->items, cat->quests);

    // Read after the other tables because the default holdings refer to items, skills and quests
    // by id. Sections left out count as empty.
    const JsonNode defaults = ReadContentFile(dir, "defaults.json");
    if (!defaults.is_object()) throw ContentError("defaults.json: not a JSON object");
    auto& def = cat->defaults;
    def.name = TeskJson::GetString(defaults, "name");
    def.ccy = Currency::CreateFromJson(defaults.value("ccy", JsonNode::object()));
    def.stats = ChaStats::CreateFromJson(defaults.value("stats", JsonNode::object()));
    ChaItem::JsonToList(defaults.value("items", JsonNode::array()), cat->items, def.items);
    ChaEffect::JsonToList(defaults.value("effects", JsonNode::array()), def.effects);
    for (const auto& element : defaults.value("skills", JsonNode::array())) {
        auto skill = ChaSkill::CreateFromJson(element, cat->skills);
        if (!skill) throw ContentError("defaults.json: unknown skill " + element.dump());
        def.skills.push_back(*skill);
    }
    // Remembers which quests the file gives a starting record. With quests 1, 2 and 3 in the
    // catalogue and only 2 listed, 1 and 3 are added below with fresh records.
    std::set<uint32_t> questsSeen;
    for (const auto& element : defaults.value("quests", JsonNode::array())) {
        auto quest = ChaQuest::CreateFromJson(element, cat->quests);
        if (!quest) throw ContentError("defaults.json: unknown quest " + element.dump());
        questsSeen.insert(quest->GetId());
        def.quests.push_back(*quest);
    }
    // Every catalogue quest has a progress record, zero progress included.
    for (const auto& [id, quest] : cat->quests) {
        if (!questsSeen.count(id)) def.quests.push_back(ChaQuest::CreateFromQuest(quest));
    }
    def.matchCoinsPerDay = TeskJson::GetInt(defaults, "matchCoinsPerDay", 200);
    const JsonNode matchConfig = defaults.value("matchConfig", JsonNode::object());
    const char* sides[2] = {"p1", "p2"};
    for (int side = 0; side < 2; ++side) {
        for (const auto& idNode : matchConfig.value(sides[side], JsonNode::array())) {
            // Anything but an unsigned number is looked up as id 0; the error prints the original
            // entry, not that 0.
            const uint32_t id = idNode.is_number_unsigned() ? idNode.get<uint32_t>() : 0;
            // The cast gives null for an item of another kind as well as for a lookup that found
            // nothing. DefMatchConfigText uses the same cast without a test and relies on this
            // check.
            auto model = std::dynamic_pointer_cast<const ModelItem>(ItemBase::Find(cat->items, id));
            if (!model)
                throw ContentError("defaults.json: matchConfig names no model item: " + idNode.dump());
            def.matchModels[side].push_back(id);
        }
        if (def.matchModels[side].empty())
            throw ContentError("defaults.json: matchConfig." + std::string(sides[side]) + " is empty");
    }

    const JsonNode rude = RequireArray(ReadContentFile(dir, "rude_words.json"), "rude_words.json");
    for (const auto& word : rude) {
        if (!word.is_string()) throw ContentError("rude_words.json: not a text: " + word.dump());
        std::string folded = FoldForWordCheck(word.get<std::string>());
        // An empty string is found in every text, so a word made only of spaces would make
        // HasRudeWord refuse every name.
        if (folded.empty()) throw ContentError("rude_words.json: an empty word");
        cat->rudeWords.push_back(std::move(folded));
    }

    // Built from the JSON as read, not from the typed records, so a field the typed readers do not
    // use is still served.
    cat->itemDoc = MakeDocument(cat->_itemArr);
    cat->shopItemDoc = MakeDocument(shopArr);
    cat->skillDoc = MakeDocument(skillArr);
    cat->questDoc = MakeDocument(questArr);
    return cat;
}

JsonNode MasterCatalogue::MetadataNode() const {
    JsonNode version = JsonNode::object();
    // Taken from the documents themselves, so each value equals the `version` inside the matching
    // document.
    version["item"] = itemDoc.version;
    version["shopItem"] = shopItemDoc.version;
    version["skill"] = skillDoc.version;
    version["quest"] = questDoc.version;
    JsonNode root = JsonNode::object();
    root["version"] = std::move(version);
    return root;
}

bool MasterCatalogue::HasRudeWord(std::string_view name) const {
    // The word may sit anywhere in the folded name: with "bad" refused, "So Ba Dly" folds to
    // "sobadly" and is refused too.
    const std::string folded = FoldForWordCheck(name);
    return std::any_of(rudeWords.begin(), rudeWords.end(),
                       [&](const std::string& word) { return folded.find(word) != std::string::npos; });
}

std::string MasterCatalogue::DefItemText() const {
    // A set, so a model that both sides use is written once; the output follows the order of
    // items.json.
    std::set<uint32_t> wanted(defaults.matchModels[0].begin(), defaults.matchModels[0].end());
    wanted.insert(defaults.matchModels[1].begin(), defaults.matchModels[1].end());
    JsonNode arr = JsonNode::array();
    for (const auto& element : _itemArr) {
        if (wanted.count(TeskJson::GetUInt(element, "id"))) arr.push_back(element);
    }
    return arr.dump(2) + "\n";
}

std::string MasterCatalogue::DefMatchConfigText() const {
    JsonNode root = JsonNode::object();
    const char* sides[2] = {"p1", "p2"};
    for (int side = 0; side < 2; ++side) {
        JsonNode model = JsonNode::object();
        for (uint32_t id : defaults.matchModels[side]) {
            auto item = std::dynamic_pointer_cast<const ModelItem>(ItemBase::Find(items, id));
            // Keyed by model type, so when a side lists two models of one type the later id
            // replaces the earlier. Type and id are both written as text: type 2 with item 105
            // gives "2": "105".
            model[std::to_string(static_cast<int32_t>(item->_modelType))] = std::to_string(id);
        }
        root[sides[side]]["model"] = std::move(model);
    }
    return root.dump(2) + "\n";
}

std::string MasterCatalogue::RudeWordText() const {
    JsonNode arr = JsonNode::array();
    // The words go out in their folded form, so a reader has to fold a name the same way before
    // comparing.
    for (const auto& word : rudeWords) arr.push_back(word);
    return arr.dump(2) + "\n";
}
