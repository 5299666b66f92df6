// The catalogue cache files: used only with the same, non-empty version,
// unreadable files fall back to the server, writes replace the file whole.
#include "home/load/CatalogueCache.h"

#include <gtest/gtest.h>

#include "support/TestTempDir.h"

namespace {

// Each test gets a fresh fixture and so its own directory. Cache() builds a new object on every
// call, so a Read after a Write sees what is on disk and nothing the writer may have kept in
// memory.
class CatalogueCacheTest : public ::testing::Test {
protected:
    CatalogueCache Cache() { return CatalogueCache(dir.Path()); }
    void WriteFile(const std::string& text) { TestTempDir::WriteText(dir.Path() / "item.json", text); }
    TestTempDir dir;
};

TEST_F(CatalogueCacheTest, AFileIsUsedOnlyForTheSameNonEmptyVersion) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        const char* version;
        bool isUsed;
    };
    // Equal versions are not enough: two empty strings match, yet they say nothing about which
    // revision the file holds, so the file is refused.
    const Case cases[] = {
        {"same version", R"({"version":"a1","arr":[{"id":1}]})", "a1", true},
        {"other version", R"({"version":"a1","arr":[]})", "b2", false},
        {"both empty", R"({"version":"","arr":[]})", "", false},
        {"file without version, server without", R"({"arr":[]})", "", false},
        {"file without version", R"({"arr":[]})", "a1", false},
        {"number compared as text", R"({"version":12,"arr":[]})", "12", true},
        {"no arr", R"({"version":"a1"})", "a1", false},
        {"arr not an array", R"({"version":"a1","arr":{}})", "a1", false},
        {"not JSON", "{\"version\":\"a1\",", "a1", false},
        {"not an object", R"(["a1"])", "a1", false},
        {"no file", nullptr, "a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must go, or the "no file" case would read it. Removing a
        // file that does not exist is not an error.
        std::filesystem::remove(dir.Path() / "item.json");
        if (c.file) WriteFile(c.file);
        EXPECT_EQ(Cache().Read(CatalogueKind::Item, c.version).has_value(), c.isUsed);
    }
}

TEST_F(CatalogueCacheTest, WritesTheDocumentWithTheServersVersion) {
    const JsonNode document = JsonNode::parse(R"({"arr":[{"id":5}],"version":"from the reply"})");
    // The document carries a version of its own, which Write has to replace with "q7". If it were
    // kept, the Read below would find another version and refuse the file.
    ASSERT_TRUE(Cache().Write(CatalogueKind::Quest, document, "q7"));
    auto read = Cache().Read(CatalogueKind::Quest, "q7");
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["arr"], document["arr"]);
    EXPECT_EQ((*read)["version"], "q7");
    // An empty version is never written; nothing but the file is left.
    EXPECT_FALSE(Cache().Write(CatalogueKind::Skill, document, ""));
    // Listing the whole directory shows both that the refused skill write made no file and that
    // the quest write left no temporary one behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"quest.json"});
}

TEST_F(CatalogueCacheTest, TheVersionsOfTheLoginMetadata) {
    const JsonNode metadata =
        JsonNode::parse(R"({"version":{"item":"i1","shopItem":"s1","skill":3,"quest":null}})");
    // A numeric version is turned into text, which fits the cache comparing numbers as text. Null,
    // absent metadata, or a "version" that is not an object all give an empty string, and with
    // that no cache file is used.
    EXPECT_EQ(CatalogueCache::VersionOf(metadata, CatalogueKind::Item), "i1");
    EXPECT_EQ(CatalogueCache::VersionOf(metadata, CatalogueKind::ShopItem), "s1");
    EXPECT_EQ(CatalogueCache::VersionOf(metadata, CatalogueKind::Skill), "3");
    EXPECT_EQ(CatalogueCache::VersionOf(metadata, CatalogueKind::Quest), "");
    EXPECT_EQ(CatalogueCache::VersionOf(std::nullopt, CatalogueKind::Item), "");
    EXPECT_EQ(CatalogueCache::VersionOf(JsonNode::parse(R"({"version":"x"})"), CatalogueKind::Item), "");
}

}  // namespace
