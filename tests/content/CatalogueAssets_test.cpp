// Every picture, model and texture that the seeded catalogues name is
// packaged, loads, and fits the model it dresses.
#include "CatalogueAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/resource/ResourceLoader.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/TestTempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessBackend;
using platform::ResourceLoader;

const fs::path kContentDir = fs::path(THAICHESS_SOURCE_DIR) / "server" / "content";
const fs::path kResourcesDir = THAICHESS_RESOURCES_DIR;

// Starts each entry on a new indented line, so that a failure message shows the whole list; an
// empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

// The loader's error callback fills _errors, which grows over all the checks of one test;
// GoogleTest builds a new fixture for each test, so nothing carries over to the next.
class CatalogueAssetsTest : public ::testing::Test {
protected:
    // Each call makes its own loader, so a test can change files on disk and check again without
    // going through the loader object of the earlier check. The callback captures this, which is
    // valid because the loader ends with the call.
    std::vector<std::string> Check(const fs::path& contentDir, const fs::path& resourcesDir) {
        ResourceLoader loader(_backend, resourcesDir,
                              [this](std::string_view e) { _errors.emplace_back(e); });
        return CatalogueAssets::FindProblems(contentDir, loader);
    }

    // The packaged pictures and models, copied so that a case can break them.
    fs::path CopyOfResources() {
        const fs::path root = _temp.Path() / "resources";
        fs::create_directories(root);
        // fs::copy refuses to overwrite files by default, so a second copy within one test needs
        // the first to be removed beforehand.
        for (const char* folder : {"Image", "Momat"})
            fs::copy(kResourcesDir / folder, root / folder, fs::copy_options::recursive);
        return root;
    }

    HeadlessBackend _backend;
    TestTempDir _temp;
    std::vector<std::string> _errors;
};

TEST_F(CatalogueAssetsTest, SeededCataloguesFindEverythingTheyName) {
    const auto problems = Check(kContentDir, kResourcesDir);
    EXPECT_TRUE(problems.empty()) << "run python3 tools/content/make_art.py, or mend the name:"
                                  << Lines(problems);
    // The loader's own error messages are checked as well, so an error it raises without a problem
    // line still fails the test.
    EXPECT_TRUE(_errors.empty()) << Lines(_errors);
}

// The expected lines are the complete result in order, not just lines that must occur in it.
struct MissingCase {
    const char* file;  // below resources/, removed before the check
    std::vector<std::string> expected;
};

// Removes one file per case from a fresh copy, so each case stands alone. The MoveTarget_Dot case
// gives one line for each item using the model and none for item 1132's own picture, because a
// missing template ends the check of that item. The Board case expects the same line three times,
// since repeats are not merged.
TEST_F(CatalogueAssetsTest, EachMissingAssetIsNamedWithWhoNamesIt) {
    const MissingCase cases[] = {
        {"Image/Piece/Gold_Rook.svg", {"Image/Piece/Gold_Rook (item 1112 mat): missing or not an image"}},
        {"Image/Board/MoveTargetRing.svg",
         {"Image/Board/MoveTargetRing (item 1132 mat): missing or not an image"}},
        {"Image/sh_board_marble.svg", {"Image/sh_board_marble (shop offer 22): missing or not an image"}},
        {"Image/sh_forbiden.svg", {"Image/sh_forbiden (store): missing or not an image"}},
        {"Momat/MoveTarget_Dot.json",
         {"Momat/MoveTarget_Dot (item 1031): missing or not a template",
          "Momat/MoveTarget_Dot (item 1132): missing or not a template"}},
        {"Image/Board/Board.svg",
         {"Image/Board/Board (Momat/Board_Teak): missing or not an image",
          "Image/Board/Board (Momat/Board_Teak): missing or not an image",
          "Image/Board/Board (Momat/Board_Teak): missing or not an image"}},
    };
    for (const auto& c : cases) {
        const fs::path root = CopyOfResources();
        // fs::remove returns false when there was nothing to remove, so a renamed asset stops the
        // test here instead of leaving a case that breaks nothing.
        ASSERT_TRUE(fs::remove(root / c.file)) << c.file;
        EXPECT_EQ(Check(kContentDir, root), c.expected) << c.file;
        // Clears the path for the next case's copy.
        fs::remove_all(root);
    }
}

// The check multiplies crosswise: 256 * 248 = 63488 differs from 256 * 256 = 65536, so the square
// Jade king is reported. Doubled to 512x496 it gives 126976 on both sides and passes.
TEST_F(CatalogueAssetsTest, ARetextureMustKeepTheProportionsOfTheModelsTexture) {
    const fs::path root = CopyOfResources();
    // The Ivory king the Jade king replaces is 256 x 248.
    TestTempDir::WriteText(root / "Image/Piece/Jade_King.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256"></svg>)");
    // A file that exists but does not decode is reported like a missing one, and no line about
    // proportions follows it.
    TestTempDir::WriteText(root / "Image/Board/Marble.svg", "not a picture");
    const std::vector<std::string> expected = {
        "Image/Piece/Jade_King (item 1106 mat): 256x256 does not keep the proportions of "
        "Image/Piece/Ivory_King (256x248)",
        "Image/Board/Marble (item 1122 mat): missing or not an image",
    };
    EXPECT_EQ(Check(kContentDir, root), expected);
    // The same picture at twice the size keeps the proportions.
    TestTempDir::WriteText(root / "Image/Piece/Jade_King.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="496"></svg>)");
    // Marble has to be a picture again, or its line from the first check would remain.
    TestTempDir::WriteText(root / "Image/Board/Marble.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024"></svg>)");
    EXPECT_TRUE(Check(kContentDir, root).empty());
}

// Uses small catalogues of its own to reach branches one by one. Item 1 is not a model, item 2
// lacks only its second texture, item 3 is complete, and item 4 has a "mat" id that replaces
// nothing, so "ignored" is never looked up. Item 5 points out of Momat, where no Nested template
// lies.
TEST_F(CatalogueAssetsTest, CataloguesOfOtherShapesAreCheckedToo) {
    const fs::path content = _temp.Path() / "content";
    const fs::path root = _temp.Path() / "res";
    fs::create_directories(content);
    fs::create_directories(root / "Image");
    fs::create_directories(root / "Momat");
    const std::string picture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"></svg>)";
    // The three sh_ pictures are looked up whatever the shop offers, so without them the result
    // would hold three more lines.
    for (const char* name : {"sh_coin", "sh_gem", "sh_forbiden", "a", "detail"})
        TestTempDir::WriteText(root / "Image" / (std::string(name) + ".svg"), picture);
    // The texture sits below several arrays and objects, so finding it depends on the recursive
    // search.
    TestTempDir::WriteText(root / "Momat/Nested.json",
                           R"({"children":[{"components":[{"material":{"_MainTex":"Image/a"}}]}]})");
    TestTempDir::WriteText(content / "items.json", R"([
        {"id":1,"type":1,"cmdType":1},
        {"id":2,"type":2,"modelType":7,"modelId":"Nested","mat":{"id":2,"v1":"a","v2":"missing_detail"}},
        {"id":3,"type":2,"modelType":7,"modelId":"Nested","mat":{"id":2,"v1":"a","v2":"detail"}},
        {"id":4,"type":2,"modelType":7,"modelId":"Nested","mat":{"id":0,"v1":"ignored"}},
        {"id":5,"type":2,"modelType":7,"modelId":"../Nested"}
    ])");
    TestTempDir::WriteText(content / "shop.json", R"([{"id":7,"img":"a"},{"id":8}])");
    const std::vector<std::string> expected = {
        "Image/missing_detail (item 2 mat): missing or not an image",
        "Momat/../Nested (item 5): missing or not a template",
        "shop offer 8: no picture named",
    };
    EXPECT_EQ(Check(content, root), expected);

    // With neither catalogue usable, just the two lines about the files are expected: no entry is
    // checked, nor are the store's own pictures. The {} is valid JSON and is refused only for not
    // being an array.
    fs::remove(content / "shop.json");
    TestTempDir::WriteText(content / "items.json", "{}");
    EXPECT_EQ(Check(content, root),
              (std::vector<std::string>{(content / "items.json").string() + ": missing or not a JSON array",
                                        (content / "shop.json").string() + ": missing or not a JSON array"}));
}

}  // namespace
