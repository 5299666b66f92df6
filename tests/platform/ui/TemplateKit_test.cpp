/*
 * Checks how JSON descriptions become objects: templates with overrides, styles, strict error
 * reports and the typed lookup of controls through Bind. The fixture caches a few templates and
 * creates a canvas; BuildFile then parses a description and instantiates it below that canvas
 * under a given file name. Problems are collected as text in errors, which the tests search for
 * the file, node path and key. Styles and the strict setting have to be in place before the build
 * they should affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/json/TeskJson.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/resource/StyleSheet.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "tests/platform/ui/UiTestFixture.h"

using namespace platform;

namespace {

// Templates of a small dialog family, added to the engine's cache under
// "Test/...". The frame holds a title and a content panel; variants add
// buttons and change the title through overrides.
constexpr const char* kFrame = R"({
  "name": "Frame",
  "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image", "color": [0, 0, 0, 0.5]}],
  "children": [
    {"name": "Dialog", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}],
     "children": [
       {"name": "Title", "components": [{"type": "RectTransform"},
         {"type": "Text", "fontSize": 30, "fontStyle": "Bold", "color": [1, 1, 1, 1]}]},
       {"name": "Content", "components": [{"type": "RectTransform"}]}
     ]}
  ]
})";

// A variant can rename the root of this template, while the label below it keeps the name Text.
// That is why the first test finds it at YesBt/Text.
constexpr const char* kButton = R"({
  "name": "Button",
  "components": [{"type": "RectTransform", "sizeDelta": [100, 40]}, {"type": "Image"}, {"type": "Button"}],
  "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "fontSize": 20}]}]
})";

class TemplateKitTest : public UiTestFixture {
protected:
    // Strict mode is on for every test here unless a test turns it off. Test/BadButton carries a
    // misspelt key on purpose; adding it to the cache reports nothing, and the error appears only
    // when a test instantiates it.
    TemplateKitTest() {
        engine.SetStrictTemplates(true);
        engine.GetTemplateCache().Add("Test/Frame", TeskJson::Parse(kFrame));
        engine.GetTemplateCache().Add("Test/Button", TeskJson::Parse(kButton));
        engine.GetTemplateCache().Add("Test/BadButton", TeskJson::Parse(R"({"name": "Button", "components": [
              {"type": "RectTransform", "sizeDelt": [1, 1]}]})"));
        MakeCanvas();
    }

    // The file name only labels the description for error messages; the content comes from json.
    // The new root hangs below Canvas, so messages name it as Canvas/Popup, for example. Callers
    // check the result for null before using it.
    GameObject* BuildFile(const std::string& file, const std::string& json) {
        return engine.Instantiate(TeskJson::Parse(json), engine.FindObject("Canvas"), file);
    }

    // Joins the errors one per line for failure messages. It also works on an empty list, which
    // matters when a strict case fails because nothing was reported.
    std::string AllErrors() const {
        std::string all;
        for (const std::string& error : errors) all += error + "\n";
        return all;
    }
};

TEST_F(TemplateKitTest, AVariantAddsButtonsAndChangesADescendantOfItsTemplate) {
    // Override keys are paths relative to the template's root, so they start at Dialog and leave
    // out Frame. One entry changes a component that already exists, the other adds children to a
    // node that has none.
    GameObject* root = BuildFile("Test/YesNo", R"({
      "template": "Test/Frame", "name": "YesNo",
      "overrides": {
        "Dialog/Title": {"components": [{"type": "Text", "color": [1, 0, 0, 1]}]},
        "Dialog/Content": {"children": [{"template": "Test/Button", "name": "YesBt"},
                                        {"template": "Test/Button", "name": "NoBt"}]}
      }
    })");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(errors.empty()) << AllErrors();
    EXPECT_EQ(root->GetName(), "YesNo");
    ASSERT_NE(root->Find("Dialog/Content/YesBt/Text"), nullptr);
    ASSERT_NE(root->Find("Dialog/Content/NoBt"), nullptr);
    // The override changed the template's text in place: one Text, the new
    // colour, the template's size and style kept.
    GameObject* title = root->Find("Dialog/Title");
    ASSERT_NE(title, nullptr);
    // A count of 2 would mean the override had added a second Text instead of merging its colour
    // into the first.
    EXPECT_EQ(title->GetComponents<Text>().size(), 1u);
    const Text* text = title->GetComponent<Text>();
    EXPECT_EQ(text->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(text->GetFontSize(), 30);
    EXPECT_EQ(text->GetFontStyle(), FontStyle::Bold);
}

TEST_F(TemplateKitTest, AComponentListOfItsOwnStillAddsSecondComponents) {
    // Outside templates, two entries of one type stay two components.
    GameObject* root = BuildFile("Test/Two", R"({"name": "Two", "components": [
      {"type": "RectTransform"}, {"type": "Outline"}, {"type": "Outline"}]})");
    ASSERT_NE(root, nullptr);
    // One RectTransform and two Outlines make three. Merging by type belongs to overrides; if it
    // also applied within a plain list, the second Outline would vanish.
    EXPECT_EQ(root->GetComponentCount(), 3u);
    EXPECT_TRUE(errors.empty()) << AllErrors();
}

// One faulty description and the text its report must contain. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct StrictCase {
    const char* name;
    const char* json;
    // Every part must appear in one reported error.
    std::vector<std::string> parts;
};

// The base fixture is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StrictTemplateTest : public TemplateKitTest, public ::testing::WithParamInterface<StrictCase> {};

TEST_P(StrictTemplateTest, ReportsTheFileTheNodePathAndTheKey) {
    BuildFile("Test/Broken", GetParam().json);
    bool found = false;
    for (const std::string& error : errors) {
        // All parts have to occur in the same error. Parts spread over two messages do not count,
        // while further unrelated errors are allowed.
        bool all = true;
        for (const std::string& part : GetParam().parts) all = all && error.find(part) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << "errors:\n" << AllErrors();
}

// Each case holds one mistake. For the alignment "Middle" the report must contain MiddleCenter,
// which the description lacks, so the message has to name a valid value. The last case expects
// Test/BadButton and not Test/Broken, because the wrong key sits inside the cached template.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, StrictTemplateTest,
    ::testing::Values(
        StrictCase{"MisspeltComponentKey",
                   R"({"name": "Root", "children": [{"name": "Panel", "components": [
                       {"type": "Image", "colr": [1, 0, 0, 1]}]}]})",
                   {"Test/Broken", "Root/Panel", "Image", "unknown key \"colr\""}},
        StrictCase{"MisspeltNodeKey",
                   R"({"name": "Root", "childs": []})",
                   {"Test/Broken", "Root", "unknown key \"childs\""}},
        StrictCase{"MalformedNumber",
                   R"({"name": "Root", "components": [{"type": "Text", "fontSize": "big"}]})",
                   {"Test/Broken", "Root", "Text", "\"fontSize\"", "an integer"}},
        StrictCase{"MalformedVector",
                   R"({"name": "Root", "components": [{"type": "RectTransform", "sizeDelta": [1, 2, 3]}]})",
                   {"Root", "RectTransform", "\"sizeDelta\"", "2 numbers"}},
        StrictCase{"UnknownEnumerationName",
                   R"({"name": "Root", "components": [{"type": "Text", "alignment": "Middle"}]})",
                   {"Root", "\"alignment\"", "MiddleCenter"}},
        StrictCase{"WrongOverridePath",
                   R"({"template": "Test/Frame", "name": "Root",
                       "overrides": {"Dialog/Titel": {"active": false}}})",
                   {"Test/Broken", "override \"Dialog/Titel\" does not resolve"}},
        StrictCase{"MissingTemplate",
                   R"({"name": "Root", "children": [{"template": "Test/Nowhere"}]})",
                   {"Test/Broken", "missing template Test/Nowhere"}},
        StrictCase{"UnknownStyle",
                   R"({"name": "Root", "components": [{"type": "Image", "style": "No.Such.Style"}]})",
                   {"Test/Broken", "Root", "\"style\"", "No.Such.Style"}},
        StrictCase{"MissingFont",
                   R"({"name": "Root", "components": [{"type": "Text", "font": "Font/Nowhere"}]})",
                   {"Test/Broken", "Root", "\"font\"", "Font/Nowhere"}},
        StrictCase{"ErrorInsideATemplateNamesThatFile",
                   R"({"name": "Root", "children": [{"template": "Test/BadButton"}]})",
                   {"Test/BadButton", "Button", "unknown key \"sizeDelt\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateKitTest, ReleaseBuildsStayQuietAndUseTheDefaults) {
    // Undoes the constructor's setting and must come before the build. The description then holds
    // four mistakes: an unknown node key, an unknown component key, a number given as text and an
    // invalid alignment.
    engine.SetStrictTemplates(false);
    GameObject* root = BuildFile("Test/Loose", R"({"name": "Root", "childs": [], "components": [
      {"type": "Text", "fontSize": "big", "colr": [1, 0, 0, 1], "alignment": "Middle"}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(errors.empty()) << AllErrors();
    // Comparing with a freshly constructed Text keeps the test valid if the default font size
    // changes.
    EXPECT_EQ(root->GetComponent<Text>()->GetFontSize(), Text().GetFontSize());
}

TEST_F(TemplateKitTest, StylesGiveTheirPropertiesAndTheEntryOverridesThem) {
    // The styles are installed before the build, since an entry naming an unknown style is
    // reported while it is being built.
    engine.SetStyles(StyleSheet(TeskJson::Parse(R"({
      "Dialog.Title": {"fontSize": 28, "fontStyle": "Bold", "color": [0.2, 0.4, 0.6, 1]},
      "Dialog.Back": {"color": [0, 0, 0, 0.25]}
    })")));
    GameObject* root = BuildFile("Test/Styled", R"({"name": "Root", "components": [
      {"type": "Image", "style": "Dialog.Back"}], "children": [{"name": "Title", "components": [
      {"type": "Text", "style": "Dialog.Title", "fontSize": 32}]}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(errors.empty()) << AllErrors();
    EXPECT_EQ(root->GetComponent<Image>()->GetColor(), Color(0, 0, 0, 0.25f));
    const Text* title = root->Find("Title")->GetComponent<Text>();
    // The entry's own 32 wins over the style's 28, while the font style and colour, which the
    // entry leaves out, come from the style.
    EXPECT_EQ(title->GetFontSize(), 32);
    EXPECT_EQ(title->GetFontStyle(), FontStyle::Bold);
    EXPECT_EQ(title->GetColor(), Color(0.2f, 0.4f, 0.6f, 1));
    // Code reads the same values by name.
    EXPECT_EQ(engine.GetStyles().GetColor("Dialog.Back", "color", Color::White()), Color(0, 0, 0, 0.25f));
    // Still 28: the entry's 32 changed that one component and not the shared style. The next line
    // asks for a style that does not exist and gets the fallback 7.
    EXPECT_EQ(engine.GetStyles().GetInt("Dialog.Title", "fontSize", 0), 28);
    EXPECT_EQ(engine.GetStyles().GetInt("Dialog.None", "fontSize", 7), 7);
}

TEST_F(TemplateKitTest, BindFindsTypedControlsAndReportsWhatIsMissing) {
    GameObject* root = BuildFile("Test/YesNo", R"({"template": "Test/Frame", "name": "Popup",
      "overrides": {"Dialog/Content": {"children": [{"template": "Test/Button", "name": "OkBt"}]}}})");
    ASSERT_NE(root, nullptr);
    // The checks below count errors exactly, so the list starts empty here.
    errors.clear();
    EXPECT_NE(Bind<Button>(*root, "Dialog/Content/OkBt"), nullptr);
    EXPECT_TRUE(errors.empty()) << AllErrors();

    // OkBtn is one letter off the real OkBt, so the path leads to no object. A failed Bind returns
    // null and adds one error.
    EXPECT_EQ(Bind<Button>(*root, "Dialog/Content/OkBtn"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no object \"Dialog/Content/OkBtn\" below Canvas/Popup"), std::string::npos)
        << errors[0];

    // This path does exist, but the object has only a Text, so the message differs: the component
    // is missing, not the object.
    EXPECT_EQ(Bind<Button>(*root, "Dialog/Title"), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("\"Dialog/Title\" below Canvas/Popup has no Button"), std::string::npos)
        << errors[1];

    // BindOptional also returns null for a missing object but reports nothing, so the count stays
    // at 2.
    EXPECT_EQ(BindOptional<Button>(*root, "Dialog/Content/CancelBt"), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
