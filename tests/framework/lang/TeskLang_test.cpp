/*
 * These tests cover loading a JSON table of texts and looking texts up by string id or by numeric
 * server id. The table, the resource directory and the resource source are global state: a
 * successful load replaces the table, text that is not a usable JSON object empties it, and a
 * resource that cannot be found leaves it alone. Tests therefore load what they need first, and
 * the fixture resets the source and directory afterwards.
 */
#include "framework/lang/TeskLang.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestTempDir.h"

namespace {

class TeskLangTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The empty source drops a callback set by a test, which may refer to locals that are gone
        // by now, and brings back reading from the resource directory.
        TeskLang::SetResourceSource({});
        TeskLang::SetResourceDir("resources");
    }
};

TEST_F(TeskLangTest, TranslatesTheLoadedTable) {
    // Number values are readable as their text, so 5 comes back as "5". Ids are case-sensitive:
    // "sid_ok" does not find "SID_OK".
    ASSERT_TRUE(TeskLang::LoadLanguage(R"({"SID_OK":"OK","SID_WIN":"ชนะ {0}","SID_NUM":5,"SID_EMPTY":""})"));
    EXPECT_EQ(TeskLang::Translate("SID_OK"), "OK");
    EXPECT_EQ(TeskLang::Translate("SID_WIN"), "ชนะ {0}");
    EXPECT_EQ(TeskLang::Translate("SID_NUM"), "5");
    EXPECT_EQ(TeskLang::Translate("SID_EMPTY"), "");
    EXPECT_EQ(TeskLang::Translate("SID_MISSING"), "");
    EXPECT_EQ(TeskLang::Translate("sid_ok"), "");
    EXPECT_EQ(TeskLang::Translate(""), "");
}

TEST_F(TeskLangTest, EachLoadReplacesTheWholeTable) {
    ASSERT_TRUE(TeskLang::LoadLanguage(R"({"SID_OK":"OK","SID_YES":"Yes"})"));
    ASSERT_TRUE(TeskLang::LoadLanguage(R"({"SID_OK":"ตกลง","":"not empty"})"));
    EXPECT_EQ(TeskLang::Translate("SID_OK"), "ตกลง");
    EXPECT_EQ(TeskLang::Translate("SID_YES"), "");
    EXPECT_EQ(TeskLang::Translate(""), "");
}

TEST_F(TeskLangTest, TextThatIsNotAnObjectEmptiesTheTable) {
    // Covers cut-off text, an array, no text, a null and a number too large for a double. The last
    // is well-formed JSON, yet it must still fail the whole load.
    for (const char* json : {"{\"SID_OK\":", "[\"SID_OK\"]", "", "null", "{\"SID_OK\":1e999}"}) {
        // A good table is loaded again in each round, so the missing text afterwards is the work
        // of the failed load and not of an earlier round.
        ASSERT_TRUE(TeskLang::LoadLanguage(R"({"SID_OK":"OK"})"));
        EXPECT_FALSE(TeskLang::LoadLanguage(json)) << json;
        EXPECT_EQ(TeskLang::Translate("SID_OK"), "") << json;
        EXPECT_EQ(TeskLang::Translate(""), "") << json;
    }
}

TEST_F(TeskLangTest, ServerStringIdsTranslateThroughTheirStringIds) {
    // Ids paired with an empty string have no string id and must translate to an empty text. They
    // include gaps inside the range, such as 149 and 153, and the negative id -1.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, ""},
        {1, ""},
        {2, "SID_ERROR"},
        {3, ""},
        {7, ""},
        {8, ""},
        {128, "SID_NAME_INV"},
        {129, "SID_NAME_TOO_LONG"},
        {130, "SID_NAME_USED"},
        {131, "SID_LOGIN_FAIL"},
        {132, "SID_LOGIN_TOO_FAST"},
        {133, "SID_LOGIN_ALREADY"},
        {134, "SID_LOGIN_BANNED"},
        {135, "SID_MATCHING_FAIL"},
        {136, "SID_MATCH_STARTED"},
        {137, "SID_MATCH_END"},
        {138, "SID_JOIN_ROOM_FAIL"},
        {139, "SID_ROOM_FULL"},
        {140, "SID_ROOM_PROHIBIT"},
        {141, "SID_ROOM_COND_NOT_MET"},
        {142, "SID_PYER_JOIN"},
        {143, "SID_PYER_HAS_LEFT"},
        {144, "SID_PYER_CANCEL"},
        {145, "SID_PYER_DECLINE"},
        {146, "SID_COIN_NOT_ENOUGH"},
        {147, "SID_INVITE_ERR"},
        {148, "SID_INVITE_BUSY"},
        {149, ""},
        {150, "SID_INVITE_OFFLINE"},
        {151, "SID_WORD_NOT_ALLOW"},
        {152, "SID_PW_WRONG"},
        {153, ""},
        {-1, ""},
    };
    std::string json = "{";
    for (const auto& [sid, strId] : cases) {
        if (!strId.empty()) json += "\"" + strId + "\":\"text of " + strId + "\",";
    }
    // Each entry was written with a trailing comma, and the last one is overwritten by the closing
    // brace. This needs at least one non-empty string id, or the opening brace itself would be
    // replaced.
    json.back() = '}';
    ASSERT_TRUE(TeskLang::LoadLanguage(json));
    for (const auto& [sid, strId] : cases) {
        // Checks the two steps separately: first the number to its string id, then the number
        // straight to the text loaded under that id.
        EXPECT_EQ(TeskLang::SidToStrId(static_cast<TeskSid>(sid)), strId) << sid;
        EXPECT_EQ(TeskLang::Translate(static_cast<TeskSid>(sid)), strId.empty() ? "" : "text of " + strId)
            << sid;
    }
}

TEST_F(TeskLangTest, LanguageIndexAndCode) {
    // Matching ignores case but needs the exact code, so " th" and "thai" fall back to index 0
    // just as an unknown language does.
    const std::vector<std::pair<std::string, int32_t>> indices = {
        {"en", 0}, {"EN", 0}, {"th", 1}, {"TH", 1}, {"tH", 1}, {"fr", 0}, {"", 0}, {" th", 0}, {"thai", 0},
    };
    for (const auto& [lang, index] : indices) EXPECT_EQ(TeskLang::GetLangIndex(lang), index) << lang;
    // An index without a language comes back as its decimal text, 2 as "2", and not as a default
    // language.
    const std::vector<std::pair<int32_t, std::string>> codes = {{0, "en"}, {1, "th"}, {2, "2"}, {-1, "-1"}};
    for (const auto& [index, lang] : codes) EXPECT_EQ(TeskLang::GetLang(index), lang) << index;
}

TEST_F(TeskLangTest, LoadsLanguageResourcesThroughTheSource) {
    std::vector<std::string> asked;
    const std::map<std::string, std::string> resources = {{"Lang/th", R"({"SID_OK":"ตกลง"})"}};
    // The callback records what it was asked and captures locals by reference, so it must not be
    // called once this test has ended; TearDown removes it.
    TeskLang::SetResourceSource([&](std::string_view path) -> std::optional<std::string> {
        asked.emplace_back(path);
        const auto found = resources.find(std::string(path));
        if (found == resources.end()) return std::nullopt;
        return found->second;
    });
    EXPECT_TRUE(TeskLang::LoadLanguageResource("th"));
    EXPECT_EQ(TeskLang::Translate("SID_OK"), "ตกลง");
    // A missing resource keeps the current table.
    EXPECT_FALSE(TeskLang::LoadLanguageResource("fr"));
    EXPECT_EQ(TeskLang::Translate("SID_OK"), "ตกลง");
    // The source receives a path without a file extension, and exactly one request per load.
    EXPECT_EQ(asked, (std::vector<std::string>{"Lang/th", "Lang/fr"}));
}

TEST_F(TeskLangTest, DefaultSourceReadsJsonFilesOfTheResourceDirectory) {
    TestTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Lang");
    // The default source adds ".json" itself: asking for "en" reads Lang/en.json below the
    // directory set here.
    TestTempDir::WriteText(dir.Path() / "Lang" / "en.json", R"({"SID_OK":"OK"})");
    TeskLang::SetResourceDir(dir.Path());
    EXPECT_TRUE(TeskLang::LoadLanguageResource("en"));
    EXPECT_EQ(TeskLang::Translate("SID_OK"), "OK");
    EXPECT_FALSE(TeskLang::LoadLanguageResource("th"));
    EXPECT_EQ(TeskLang::Translate("SID_OK"), "OK");
}

}  // namespace
