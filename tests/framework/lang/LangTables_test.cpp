// Checks the packaged language tables against each other and against every
// string id the sources use.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "support/TestTempDir.h"

namespace {

// Directories missing here are not scanned, so a new source directory must be added for its string
// ids to be checked.
const std::vector<std::string> kSourceDirs = {"rules", "framework", "net",   "client", "data",
                                              "play",  "home",      "login", "ui",     "platform",
                                              "app",   "server",    "tools"};
const std::vector<std::string> kLanguages = {"en", "th"};

bool IsIdChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Every "SID_..." string literal of `text`. Literals ending in "_" are
// prefixes that code completes, not ids.
std::set<std::string> StringIdsIn(const std::string& text) {
    std::set<std::string> ids;
    size_t pos = 0;
    while ((pos = text.find("\"SID_", pos)) != std::string::npos) {
        // Starts just past the opening quote and stops at the first non-id character. For "SID_OK"
        // with pos 0, end stops at 7, the closing quote, and the substring of length 7 - 0 - 1 = 6
        // is SID_OK.
        size_t end = pos + 1;
        while (end < text.size() && IsIdChar(text[end])) ++end;
        // A literal that goes on with other characters, such as a space, is not taken as an id,
        // because the quote must follow directly.
        if (end < text.size() && text[end] == '"' && text[end - 1] != '_')
            ids.insert(text.substr(pos + 1, end - pos - 1));
        // end is past pos here, so the search moves on whether or not an id was taken.
        pos = end;
    }
    return ids;
}

// The string ids used by the sources, with one file that uses each.
std::map<std::string, std::string> SourceStringIds() {
    std::map<std::string, std::string> ids;
    const std::filesystem::path root = THAICHESS_SOURCE_DIR;
    for (const auto& dir : kSourceDirs) {
        if (!std::filesystem::is_directory(root / dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            for (const auto& id : StringIdsIn(TestTempDir::ReadText(entry.path()))) {
                // emplace keeps the first file seen for an id. Later uses do not replace it, and
                // the directory iterator promises no order within a directory, so the file named
                // in a failure may vary.
                ids.emplace(id, std::filesystem::relative(entry.path(), root).string());
            }
        }
    }
    return ids;
}

// The placeholders of a text ("{0}", "{1:D2}"), sorted.
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    // Requiring a digit after the brace skips texts such as "{a}". The search resumes one
    // character later, so in "{{0}}" the second brace still yields "{0}".
    for (size_t pos = text.find('{'); pos != std::string::npos; pos = text.find('{', pos + 1)) {
        if (pos + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[pos + 1]))) {
            // Without a closing brace the rest of the text is taken, so a broken placeholder in
            // one language still shows up as a difference.
            const size_t close = text.find('}', pos);
            found.push_back(
                text.substr(pos, close == std::string::npos ? std::string::npos : close - pos + 1));
        }
    }
    // Sorting lets a translation put its placeholders in another order. Repeats are kept, so "{0}
    // {0}" does not match a single "{0}".
    std::sort(found.begin(), found.end());
    return found;
}

// The tables are parsed once for the suite into static members that the tests share and must leave
// unchanged. Loading problems are only recorded there; SetUp then turns a missing language into a
// failure of each test, before its body runs.
class LangTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const auto& lang : kLanguages) {
            const auto path = std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Lang" / (lang + ".json");
            // Taking the reference first creates the entry, so the language has a table, though an
            // empty one, even when its file cannot be used.
            auto& table = _tables[lang];
            if (!std::filesystem::exists(path)) continue;
            const auto node = TeskJson::TryParse(TestTempDir::ReadText(path));
            if (!node || !node->is_object()) continue;
            _loaded.insert(lang);
            for (const auto& [key, value] : node->items()) {
                // A value that is not a string is stored as an empty text. Its key still counts as
                // present, and the wrong type is reported through _notText instead.
                table[key] = value.is_string() ? value.get<std::string>() : std::string();
                if (!value.is_string()) _notText.push_back(lang + ": " + key);
            }
        }
    }

    void SetUp() override {
        for (const auto& lang : kLanguages) {
            ASSERT_TRUE(_loaded.count(lang))
                << "resources/Lang/" << lang << ".json is missing or not a JSON object";
        }
    }

    static inline std::map<std::string, std::map<std::string, std::string>> _tables;
    static inline std::set<std::string> _loaded;
    static inline std::vector<std::string> _notText;
};

TEST_F(LangTablesTest, EveryStringIdOfTheSourcesIsInBothTables) {
    const auto ids = SourceStringIds();
    // An empty scan would let the loop below pass without checking anything, for instance with a
    // wrong source root.
    EXPECT_FALSE(ids.empty());
    for (const auto& lang : kLanguages) {
        std::string missing;
        for (const auto& [id, file] : ids) {
            if (!_tables[lang].count(id)) missing += "\n  " + id + " (used in " + file + ")";
        }
        EXPECT_TRUE(missing.empty()) << "resources/Lang/" << lang << ".json lacks:" << missing;
    }
}

TEST_F(LangTablesTest, BothTablesHoldTheSameIds) {
    // Both ordered pairs are visited, en against th and th against en, because one pass finds only
    // the ids that the other table lacks.
    for (const auto& lang : kLanguages) {
        for (const auto& other : kLanguages) {
            if (lang == other) continue;
            std::string missing;
            for (const auto& [id, text] : _tables[lang]) {
                if (!_tables[other].count(id)) missing += "\n  " + id;
            }
            EXPECT_TRUE(missing.empty()) << other << ".json lacks what " << lang << ".json has:" << missing;
        }
    }
}

TEST_F(LangTablesTest, TextsAreNonEmptyWithTheSamePlaceholders) {
    EXPECT_TRUE(_notText.empty()) << "values that are not texts: " << testing::PrintToString(_notText);
    for (const auto& [id, en] : _tables["en"]) {
        EXPECT_FALSE(en.empty()) << "en: " << id;
        const auto found = _tables["th"].find(id);
        // An id absent from th is already reported by BothTablesHoldTheSameIds, so here it is
        // passed over.
        if (found == _tables["th"].end()) continue;
        EXPECT_FALSE(found->second.empty()) << "th: " << id;
        EXPECT_EQ(Placeholders(en), Placeholders(found->second)) << id;
    }
}

TEST_F(LangTablesTest, EveryPlaceholderCanBeFilled) {
    // Ten arguments cover "{0}" to "{9}". They are whole numbers, so integer formats such as
    // "{1:D2}" can be filled as well.
    const std::vector<TeskTextArg> args(10, TeskTextArg(7));
    for (const auto& lang : kLanguages) {
        for (const auto& [id, text] : _tables[lang]) {
            const std::string filled = TeskText::FormatList(text, args);
            // A placeholder that the formatter cannot fill stays in the output as written, so
            // finding its exact text there means that the index or the format is unusable.
            for (const auto& placeholder : Placeholders(text)) {
                EXPECT_EQ(filled.find(placeholder), std::string::npos)
                    << lang << ": " << id << " keeps " << placeholder;
            }
        }
    }
}

// The keys the master's catalogues produce: "SH_{id}" per shop offer,
// "Q_{id}" per quest, "SK_{id}" per skill, and a model key per model item
// by its model type.
std::map<std::string, std::string> CatalogueKeys() {
    const std::filesystem::path content = std::filesystem::path(THAICHESS_SOURCE_DIR) / "server" / "content";
    auto read = [&](const char* name) {
        auto node = TeskJson::TryParse(TestTempDir::ReadText(content / name));
        // Content that does not parse or is not an array becomes an empty list. The loss then
        // shows in the key count that the test expects.
        return node && node->is_array() ? *node : JsonNode::array();
    };
    std::map<std::string, std::string> keys;
    auto add = [&](const std::string& prefix, const JsonNode& entry, const char* file) {
        // Keys are unique in the map, so two entries with the same prefix and id collapse into one
        // and lower the count.
        keys.emplace(prefix + std::to_string(TeskJson::GetUInt(entry, "id")), file);
    };
    for (const auto& offer : read("shop.json")) add("SH_", offer, "shop.json");
    for (const auto& quest : read("quests.json")) add("Q_", quest, "quests.json");
    for (const auto& skill : read("skills.json")) add("SK_", skill, "skills.json");
    const char* modelPrefixes[] = {"I_M_P_", "I_M_R_",  "I_M_KN_", "I_M_BI_",
                                   "I_M_Q_", "I_M_KI_", "I_M_BO_", "I_M_MT_"};
    for (const auto& item : read("items.json")) {
        const int32_t modelType = TeskJson::GetInt(item, "modelType");
        // modelType runs from 1 to 8 and the prefix array from 0 to 7, hence the range check
        // before subtracting 1. An item of type 2 with modelType 3 and id 7 gives "I_M_KN_7".
        if (TeskJson::GetInt(item, "type") == 2 && modelType >= 1 && modelType <= 8)
            add(modelPrefixes[modelType - 1], item, "items.json");
    }
    return keys;
}

TEST_F(LangTablesTest, EveryCatalogueKeyHasBothTexts) {
    // The total is fixed on purpose: 12 + 5 + 1 + 29 = 47. Adding or removing a catalogue entry
    // means updating it here.
    const auto keys = CatalogueKeys();
    // 12 offers, 5 quests, 1 skill, 29 model items.
    EXPECT_EQ(keys.size(), 47u);
    for (const auto& lang : kLanguages) {
        std::string missing;
        for (const auto& [key, file] : keys) {
            auto found = _tables[lang].find(key);
            if (found == _tables[lang].end() || found->second.empty())
                missing += "\n  " + key + " (from server/content/" + file + ")";
        }
        EXPECT_TRUE(missing.empty()) << "resources/Lang/" << lang << ".json lacks:" << missing;
    }
}

// Compares the loader's answers with the tables that the fixture parsed on its own, so a
// difference in file lookup, parsing or translation shows up.
TEST_F(LangTablesTest, TheLoaderReadsThePackagedTables) {
    TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
    for (const auto& lang : kLanguages) {
        ASSERT_TRUE(TeskLang::LoadLanguageResource(lang)) << lang;
        for (const auto& [id, text] : _tables[lang])
            EXPECT_EQ(TeskLang::Translate(id), text) << lang << ": " << id;
    }
    // The directory is shared by the whole process, so it is put back for the tests that follow.
    TeskLang::SetResourceDir("resources");
}

}  // namespace
