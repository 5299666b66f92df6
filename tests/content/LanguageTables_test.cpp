// Every string id the client's code names has a text in both packaged
// languages: a popup added with an id only one table knows shows the bare id
// to half the players.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "framework/json/TeskJson.h"

namespace {

namespace fs = std::filesystem;

// The ids quoted whole in the client's sources ("SID_X"; a prefix such as
// "SID_LANG_NAME_" that the code completes is not one).
std::set<std::string> IdsNamedInTheClient() {
    const std::regex quoted("\"(SID_[A-Z0-9_]*[A-Z0-9])\"");
    std::set<std::string> ids;
    for (const char* folder : {"app", "client", "home", "login", "play", "ui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(THAICHESS_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
                ids.insert((*it)[1].str());
        }
    }
    return ids;
}

class LanguageTables : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageTables, EveryStringIdTheClientNamesHasAText) {
    const std::set<std::string> ids = IdsNamedInTheClient();
    ASSERT_FALSE(ids.empty()) << "no sources found under " << THAICHESS_SOURCE_DIR;
    const auto table =
        TeskJson::ParseFromFile((fs::path(THAICHESS_RESOURCES_DIR) / "Lang" / GetParam()).string());
    ASSERT_TRUE(table && table->is_object()) << GetParam();
    for (const std::string& id : ids) {
        const JsonNode* text = TeskJson::Find(*table, id);
        EXPECT_TRUE(text && text->is_string() && !text->get<std::string>().empty())
            << id << " has no text in " << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Packaged, LanguageTables, ::testing::Values("en.json", "th.json"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

}  // namespace
