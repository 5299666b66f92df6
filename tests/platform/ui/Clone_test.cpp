/*
 * Checks that Clone makes an independent copy of an object with its children: component values are
 * carried over, references point into the copy, and event subscribers stay behind. The fixture
 * registers the test's own component type before any template is built, since templates name their
 * components by string. A component type that is not registered is left out of the copy and
 * reported through the fixture's error list. The drop-down test follows the same copying from the
 * outside, through the list items that a click creates from a template.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/layout/LayoutElement.h"
#include "tests/platform/ui/UiTestFixture.h"

using namespace platform;

namespace {

// A component of the game's own, registered like the presentation's.
class Badge : public Component {
public:
    int level = 0;
    // The current level is the fallback, so properties without "level" leave it as it is.
    void ApplyProperties(const JsonNode& properties) override {
        level = TemplateProps::GetInt(properties, "level", level);
    }
};

// Not registered: the engine cannot know how to copy it.
class Unregistered : public Component {};

class CloneTest : public UiTestFixture {
protected:
    // Registration comes first because Build creates components from their type names, and "Badge"
    // must be known by then.
    CloneTest() {
        engine.GetComponentRegistry().Register<Badge>("Badge");
        MakeCanvas();
    }
};

TEST_F(CloneTest, CopiesEveryComponentAndPointsReferencesIntoTheCopy) {
    GameObject& source = Build(R"({"name": "Card", "tag": "Offer", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [10, 20]},
        {"type": "Image", "color": [0.2, 0.3, 0.4, 1]}, {"type": "Button"}, {"type": "Badge", "level": 3},
        {"type": "LayoutElement", "preferredHeight": 33}],
      "children": [{"name": "Label", "active": false, "components": [{"type": "RectTransform"},
        {"type": "Text", "text": "Gold set", "fontSize": 21}]}]})",
                               engine.FindObject("Canvas"));
    headless.Step();
    int clicks = 0;
    // Subscribed before the copy is made, so a handler list that was copied along would show up in
    // clicks.
    source.GetComponent<Button>()->OnClick().Add([&] { ++clicks; });

    GameObject* copy = engine.Clone(source, engine.FindObject("Canvas"));
    ASSERT_NE(copy, nullptr);
    // front() needs a non-empty list. It is evaluated only when the check fails, which is exactly
    // when there is an error to print.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_NE(copy, &source);
    EXPECT_EQ(copy->GetName(), "Card");
    EXPECT_EQ(copy->GetTag(), "Offer");
    EXPECT_EQ(copy->GetComponent<RectTransform>()->GetSizeDelta(), Vector2(200, 80));
    EXPECT_EQ(copy->GetComponent<Image>()->GetColor(), Color(0.2f, 0.3f, 0.4f, 1));
    ASSERT_NE(copy->GetComponent<Badge>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Badge>()->level, 3);
    ASSERT_NE(copy->GetComponent<LayoutElement>(), nullptr);
    GameObject* label = copy->Find("Label");
    ASSERT_NE(label, nullptr);
    // Find also returns children that are switched off, and the inactive state itself must be
    // copied.
    EXPECT_FALSE(label->IsActiveSelf());
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "Gold set");
    EXPECT_EQ(label->GetComponent<Text>()->GetFontSize(), 21);

    // The copy's button tints the copy's image, and its click handlers are
    // its own: the source's subscriber does not come along.
    EXPECT_EQ(copy->GetComponent<Button>()->GetTargetGraphic(), copy->GetComponent<Image>());
    EXPECT_EQ(source.GetComponent<Button>()->GetTargetGraphic(), source.GetComponent<Image>());
    // Invoked directly rather than clicked: only the copy's own subscribers can run, and it has
    // none.
    copy->GetComponent<Button>()->OnClick().Invoke();
    EXPECT_EQ(clicks, 0);
}

TEST_F(CloneTest, AComponentThatCannotBeCopiedIsReported) {
    GameObject& source =
        Build(R"({"name": "Odd", "components": [{"type": "RectTransform"}]})", engine.FindObject("Canvas"));
    // Added in code, because a type without registration has no name to use in a template.
    source.AddComponent<Unregistered>();
    GameObject* copy = engine.Clone(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    // Copying goes on past the component: the copy exists with its RectTransform, and exactly one
    // error names the type and the path of the source object.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Unregistered of Canvas/Odd cannot be copied"), std::string::npos) << errors[0];
}

// The drop-down's items are copies of its item template: a LayoutElement
// and a game component on the template (which the old four-kind copy
// dropped) are on every item.
TEST_F(CloneTest, DropdownItemsKeepEveryComponentOfTheirTemplate) {
    Build(
        R"({"name": "Dd", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]}, {"type": "Image"},
        {"type": "Dropdown", "options": ["English", "Thai"]}],
      "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "stretch": true},
          {"type": "Text", "raycastTarget": false}]},
        {"name": "Template", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
          "pivot": [0.5, 1], "sizeDelta": [0, 200]}, {"type": "Image"}, {"type": "ScrollRect"}], "children": [
          {"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true}], "children": [
            {"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
              "pivot": [0.5, 1], "sizeDelta": [0, 60]}], "children": [
              {"name": "Item", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5],
                "anchorMax": [1, 0.5], "sizeDelta": [0, 60]}, {"type": "LayoutElement", "preferredHeight": 60},
                {"type": "Badge", "level": 5},
                {"type": "Toggle", "targetGraphic": "Item Background", "graphic": "Item Checkmark"}],
               "children": [
                {"name": "Item Background", "components": [{"type": "RectTransform", "stretch": true},
                  {"type": "Image"}]},
                {"name": "Item Checkmark", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]},
                  {"type": "Image", "raycastTarget": false}]},
                {"name": "Item Label", "components": [{"type": "RectTransform", "stretch": true},
                  {"type": "Text", "raycastTarget": false}]}]}]}]}]}]})",
        engine.FindObject("Canvas"));
    headless.Step();
    // The click opens the list and so creates the items, named after their index and option text
    // as in "Item 1: Thai".
    ASSERT_TRUE(driver.Click("Canvas/Dd")) << driver.GetLastError();
    const std::string content = "Canvas/Dd/Template/Viewport/Content/";
    for (const char* name : {"Item 0: English", "Item 1: Thai"}) {
        GameObject* item = engine.FindObject(content + name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_NE(item->GetComponent<Badge>(), nullptr) << name;
        EXPECT_EQ(item->GetComponent<Badge>()->level, 5);
        EXPECT_NE(item->GetComponent<LayoutElement>(), nullptr) << name;
        // Exactly one Toggle: filling an item must not add a second beside the one copied from the
        // template.
        EXPECT_EQ(item->GetComponents<Toggle>().size(), 1u);
        // The template names its check mark by a string; in each item the reference must lead to
        // that item's own image, not to the template's.
        EXPECT_EQ(item->GetComponent<Toggle>()->GetGraphic(), Bind<Image>(*item, "Item Checkmark"));
    }
    EXPECT_EQ(driver.GetText(content + "Item 1: Thai/Item Label"), "Thai");
    // Option 0 is chosen at the start, so only its item shows the mark.
    EXPECT_TRUE(driver.IsShown(content + "Item 0: English/Item Checkmark"));
    EXPECT_FALSE(driver.IsShown(content + "Item 1: Thai/Item Checkmark"));
    ASSERT_TRUE(driver.Click(content + "Item 1: Thai")) << driver.GetLastError();
    EXPECT_EQ(engine.FindObject("Canvas/Dd")->GetComponent<Dropdown>()->GetValue(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
