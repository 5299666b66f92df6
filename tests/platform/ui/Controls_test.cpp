/*
 * Drives toggles, sliders, drop-downs, input fields and scroll views on a canvas without a window
 * and checks values, events and visible parts. Each test builds its control from a JSON template
 * under the canvas and steps a frame, then acts on it through the driver, the backend or the
 * control's own methods. After raw backend events a test steps another frame before it checks the
 * result. In screen positions y grows upwards, and a control without an offset is centred on (960,
 * 540).
 */
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/control/ToggleGroup.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Image.h"

using namespace platform;

namespace {

class ControlsTest : public UiTestFixture {
protected:
    ControlsTest() { MakeCanvas(); }
    GameObject& Canvas() { return *engine.FindObject("Canvas"); }
};

// Three side toggles in a group, 100 x 50 each, side by side around the middle.
constexpr const char* kSideToggles = R"({"name": "Side", "components": [{"type": "RectTransform",
    "sizeDelta": [300, 50]}, {"type": "ToggleGroup"}], "children": [
  {"name": "0", "components": [{"type": "RectTransform", "sizeDelta": [100, 50], "anchoredPosition": [-100, 0]},
    {"type": "Image"}, {"type": "Toggle", "group": "..", "isOn": true}],
   "children": [{"name": "Background", "components": [{"type": "RectTransform"}], "children": [
     {"name": "Checkmark", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]}]}]},
  {"name": "1", "components": [{"type": "RectTransform", "sizeDelta": [100, 50], "anchoredPosition": [0, 0]},
    {"type": "Image"}, {"type": "Toggle", "group": "..", "isOn": false}]},
  {"name": "2", "components": [{"type": "RectTransform", "sizeDelta": [100, 50], "anchoredPosition": [100, 0]},
    {"type": "Image"}, {"type": "Toggle", "group": "..", "isOn": false}]}]})";

TEST_F(ControlsTest, ToggleGroupKeepsExactlyOneToggleOn) {
    GameObject& side = Build(kSideToggles, &Canvas());
    headless.Step();
    auto* group = side.GetComponent<ToggleGroup>();
    Toggle* first = engine.FindObject("Canvas/Side/0")->GetComponent<Toggle>();
    Toggle* second = engine.FindObject("Canvas/Side/1")->GetComponent<Toggle>();
    std::vector<bool> firstChanges;
    first->OnValueChanged().Add([&](bool on) { firstChanges.push_back(on); });
    ASSERT_EQ(group->GetFirstActiveToggle(), first);
    EXPECT_TRUE(driver.IsShown("Canvas/Side/0/Background/Checkmark"));

    ASSERT_TRUE(driver.Click("Canvas/Side/1"));
    EXPECT_EQ(group->GetFirstActiveToggle(), second);
    EXPECT_FALSE(first->GetIsOn());
    // Switching on one toggle of a group switches the other off, which reaches the first toggle's
    // subscriber as a single false.
    EXPECT_EQ(firstChanges, std::vector<bool>{false});
    EXPECT_FALSE(driver.IsShown("Canvas/Side/0/Background/Checkmark"));
    EXPECT_EQ(group->GetFirstActiveToggle()->GetGameObject().GetName(), "1");

    // The one that is on cannot be switched off by a click of its own.
    ASSERT_TRUE(driver.Click("Canvas/Side/1"));
    EXPECT_TRUE(second->GetIsOn());
    // With switching off allowed the same click turns the last toggle off, and the group may then
    // have none on.
    group->SetAllowSwitchOff(true);
    ASSERT_TRUE(driver.Click("Canvas/Side/1"));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, ToggleOutsideAGroupFlipsAndReports) {
    GameObject& toggleObject = Build(R"({"name": "Bgm", "components": [{"type": "RectTransform"},
        {"type": "Image"}, {"type": "Toggle", "isOn": false}]})",
                                     &Canvas());
    headless.Step();
    std::vector<bool> changes;
    toggleObject.GetComponent<Toggle>()->OnValueChanged().Add([&](bool on) { changes.push_back(on); });
    ASSERT_TRUE(driver.Click("Canvas/Bgm"));
    ASSERT_TRUE(driver.Click("Canvas/Bgm"));
    // The silent setter changes the state without an event, so the list still holds just the two
    // clicks: on, then off.
    toggleObject.GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, SliderTakesItsValueFromWhereItIsPressed) {
    GameObject& sliderObject = Build(R"({"name": "Volume", "components": [{"type": "RectTransform",
        "sizeDelta": [400, 40]}, {"type": "Image"}, {"type": "Slider", "value": 0.5}], "children": [
      {"name": "Fill Area", "components": [{"type": "RectTransform", "stretch": true}], "children": [
        {"name": "Fill", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}]}]},
      {"name": "Handle Slide Area", "components": [{"type": "RectTransform", "stretch": true}], "children": [
        {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [20, 0]}, {"type": "Image"}]}]}]})",
                                     &Canvas());
    headless.Step();
    auto* slider = sliderObject.GetComponent<Slider>();
    std::vector<float> values;
    slider->OnValueChanged().Add([&](float value) { values.push_back(value); });
    EXPECT_FLOAT_EQ(RectOf("Canvas/Volume/Fill Area/Fill").GetAnchorMax().x, 0.5f);

    // The 400-unit slider is centred on x = 960, so its left edge is at 760; 300 units further is
    // 300 / 400 = 0.75.
    driver.TapAt({760 + 300, 540});  // three quarters along the 400-unit track
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(RectOf("Canvas/Volume/Handle Slide Area/Handle").GetAnchorMin().x, slider->GetValue());

    // Dragging past the end stops at the maximum.
    HeadlessBackend& backend = headless.GetBackend();
    // The press lands where the tap did, so the value stays 0.75 and no event is added. The move
    // to 1500 would be (1500 - 760) / 400 = 1.85 and is clamped to 1.
    backend.PointerDown({1060, 540});
    backend.PointerMove({1500, 540});
    backend.PointerUp({1500, 540});
    headless.Step();
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);

    slider->SetValue(1.0f);  // unchanged: no event
    // Raising the maximum leaves the value at 1. With whole numbers on, 3.4 is rounded to 3.
    slider->SetMaxValue(10.0f);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 3.0f);
    // The three events are 0.75 from the tap, 1 from the drag and 3 from the last SetValue.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values.back(), 3.0f);
}

// A drop-down with its list template and three options.
constexpr const char* kDropdown = R"({"name": "LangDd", "components": [{"type": "RectTransform",
    "sizeDelta": [300, 60]}, {"type": "Image"}, {"type": "Dropdown", "options": ["English", "Thai", "Lao"]}],
  "children": [
    {"name": "Label", "components": [{"type": "RectTransform", "stretch": true},
      {"type": "Text", "raycastTarget": false}]},
    {"name": "Template", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
      "pivot": [0.5, 1], "sizeDelta": [0, 300]}, {"type": "Image"}, {"type": "ScrollRect"}], "children": [
      {"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true}, {"type": "RectMask2D"}],
       "children": [
        {"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0.5, 1], "sizeDelta": [0, 60]}], "children": [
          {"name": "Item", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
            "sizeDelta": [0, 60]}, {"type": "Toggle", "targetGraphic": "Item Background",
            "graphic": "Item Checkmark"}], "children": [
            {"name": "Item Background", "components": [{"type": "RectTransform", "stretch": true},
              {"type": "Image"}]},
            {"name": "Item Checkmark", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]},
              {"type": "Image", "raycastTarget": false}]},
            {"name": "Item Label", "components": [{"type": "RectTransform", "stretch": true},
              {"type": "Text", "fontSize": 20, "raycastTarget": false}]}]}]}]}]}]})";

TEST_F(ControlsTest, DropdownListsItsOptionsAndTakesTheChosenOne) {
    GameObject& ddObject = Build(kDropdown, &Canvas());
    headless.Step();
    auto* dropdown = ddObject.GetComponent<Dropdown>();
    std::vector<int> changes;
    dropdown->OnValueChanged().Add([&](int value) { changes.push_back(value); });
    // The caption shows option 0 without any choice being made, and the template is hidden until
    // the list opens.
    EXPECT_EQ(driver.GetText("Canvas/LangDd/Label"), "English");
    EXPECT_FALSE(driver.IsShown("Canvas/LangDd/Template"));

    ASSERT_TRUE(driver.Click("Canvas/LangDd"));
    ASSERT_TRUE(dropdown->IsExpanded());
    const std::string content = "Canvas/LangDd/Template/Viewport/Content/";
    EXPECT_EQ(driver.GetText(content + "Item 1: Thai/Item Label"), "Thai");
    EXPECT_TRUE(driver.IsShown(content + "Item 0: English/Item Checkmark"));
    EXPECT_FALSE(driver.IsShown(content + "Item 1: Thai/Item Checkmark"));
    EXPECT_EQ(engine.FindObject(content + "Item"), nullptr);  // the prototype stays hidden
    // Items one below the other, the list drawn over the rest of the canvas.
    const Rect first = *driver.GetScreenRect(content + "Item 0: English");
    const Rect second = *driver.GetScreenRect(content + "Item 1: Thai");
    // The first item is the upper one and has the larger y; the gap is the 60-unit height of the
    // item prototype.
    EXPECT_NEAR(first.y - second.y, 60, 0.01f);

    ASSERT_TRUE(driver.Click(content + "Item 1: Thai")) << driver.GetLastError();
    EXPECT_EQ(dropdown->GetValue(), 1);
    EXPECT_EQ(driver.GetText("Canvas/LangDd/Label"), "Thai");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(driver.IsShown("Canvas/LangDd/Template"));
    EXPECT_EQ(changes, std::vector<int>{1});

    // A tap beside an open list closes it and changes nothing.
    ASSERT_TRUE(driver.Click("Canvas/LangDd"));
    // This point is far from the list and its items. The tap must only close the list; the choice
    // stays at 1 and no second event is sent.
    driver.TapAt({50, 1000});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(changes, std::vector<int>{1});
    headless.Step();
    EXPECT_EQ(engine.FindObject("Canvas/Blocker"), nullptr);

    // Three options give indexes 0 to 2, so 7 becomes 2.
    dropdown->SetValue(7);  // clamped to the last option
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The template gives InputField no reference to its Placeholder and Text children; the field finds
// both by itself.
constexpr const char* kInput = R"({"name": "EmailInput", "components": [{"type": "RectTransform",
    "sizeDelta": [400, 60]}, {"type": "Image"}, {"type": "InputField"}], "children": [
  {"name": "Placeholder", "components": [{"type": "RectTransform", "stretch": true},
    {"type": "Text", "text": "Email...", "raycastTarget": false}]},
  {"name": "Text", "components": [{"type": "RectTransform", "stretch": true},
    {"type": "Text", "raycastTarget": false}]}]})";

// Adds a ready input field and records its two end events separately, so a test can tell an edit
// that was submitted from one that merely ended.
class InputFieldTest : public ControlsTest {
protected:
    InputFieldTest() {
        field = Build(kInput, &Canvas()).GetComponent<InputField>();
        field->OnEndEdit().Add([this](const std::string& text) { endEdits.push_back(text); });
        field->OnSubmit().Add([this](const std::string& text) { submits.push_back(text); });
        headless.Step();
    }
    InputField* field = nullptr;
    std::vector<std::string> endEdits;
    std::vector<std::string> submits;
};

TEST_F(InputFieldTest, TypingGoesIntoTheFocusedFieldAndHidesThePlaceholder) {
    EXPECT_TRUE(driver.IsShown("Canvas/EmailInput/Placeholder"));
    ASSERT_TRUE(driver.Type("Canvas/EmailInput", "me@example.org")) << driver.GetLastError();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(driver.GetText("Canvas/EmailInput"), "me@example.org");
    EXPECT_EQ(driver.GetText("Canvas/EmailInput/Text"), "me@example.org");
    EXPECT_FALSE(driver.IsShown("Canvas/EmailInput/Placeholder"));

    driver.PressKey(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "me@example.or");
    // Return in a single-line field submits, ends the edit and clears the selection, and each
    // event comes once with the final text.
    driver.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(EventSystem::Get(engine).GetCurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(submits, std::vector<std::string>{"me@example.or"});
    EXPECT_EQ(endEdits, std::vector<std::string>{"me@example.or"});
    // Unfocused, typing goes nowhere.
    headless.GetBackend().TypeText("zzz");
    // The text went to the backend directly, since the driver's Type would focus the field and
    // defeat the check.
    headless.Step();
    EXPECT_EQ(field->GetText(), "me@example.or");
}

TEST_F(InputFieldTest, TappingElsewhereEndsTheEditAndEscapeRestoresTheText) {
    field->SetText("old");
    ASSERT_TRUE(driver.Type("Canvas/EmailInput", " and new"));
    driver.TapAt({10, 10});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(endEdits, std::vector<std::string>{"old and new"});
    EXPECT_TRUE(submits.empty());

    ASSERT_TRUE(driver.Type("Canvas/EmailInput", "!!"));
    driver.PressKey(KeyCode::Escape);
    // Escape goes back to the text at the start of this edit, "old and new", not to the earlier
    // "old".
    EXPECT_EQ(field->GetText(), "old and new");
    EXPECT_FALSE(field->IsFocused());
}

// One row of input: typed is what the keyboard sends, text what the field keeps and shown what its
// Text child displays. The last two differ for passwords. A limit of 0 means no limit.
struct TypingCase {
    const char* name;
    InputField::ContentType type;
    int limit;
    const char* typed;
    const char* text;
    const char* shown;
};

TEST_F(InputFieldTest, ContentTypeAndLimitDecideWhatIsKept) {
    // The first row types five Thai characters of three bytes each; with a limit of 4 the field
    // keeps four characters, or 12 bytes. The password row has seven bytes but five characters,
    // hence five stars. The integer row drops the second minus, because it is not at the start.
    const TypingCase cases[] = {
        {"limit counts characters, not bytes", InputField::ContentType::Standard, 4,
         "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83\xE0\xB8\x84\xE0\xB8\x85",
         "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83\xE0\xB8\x84",
         "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83\xE0\xB8\x84"},
        {"password is shown as stars", InputField::ContentType::Password, 0, "s3cr\xE0\xB8\x81",
         "s3cr\xE0\xB8\x81", "*****"},
        {"pin keeps digits", InputField::ContentType::Pin, 0, "12a3 4", "1234", "1234"},
        {"integer allows a leading minus", InputField::ContentType::IntegerNumber, 0, "-12-3", "-123",
         "-123"},
        {"email drops spaces", InputField::ContentType::EmailAddress, 0, "a b@c.d", "ab@c.d", "ab@c.d"},
        {"control characters are dropped", InputField::ContentType::Standard, 0, "a\tb", "ab", "ab"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same field serves all rows, so the text is emptied before the new type and limit
        // apply.
        field->SetText("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        ASSERT_TRUE(driver.Type("Canvas/EmailInput", c.typed));
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(driver.GetText("Canvas/EmailInput/Text"), c.shown);
        // Ends the edit, so the next row starts with an unfocused field.
        driver.TapAt({10, 10});
    }
}

TEST_F(InputFieldTest, LinesAreKeptOnlyInMultiLineFields) {
    // The default line type is a single line: the line break is removed even when the text is set
    // from code.
    field->SetText("one\ntwo");
    EXPECT_EQ(field->GetText(), "onetwo");
    field->SetLineType(InputField::LineType::MultiLineNewline);
    field->SetText("");
    ASSERT_TRUE(driver.Type("Canvas/EmailInput", "one\ntwo"));
    // In a field with several lines Return adds a line break instead of submitting, so the focus
    // stays.
    driver.PressKey(KeyCode::Return);
    EXPECT_EQ(field->GetText(), "one\ntwo\n");
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
    field->SetInteractable(false);
    EXPECT_FALSE(driver.Type("Canvas/EmailInput", "x"));
    field->SetInteractable(true);
    field->ActivateInputField();
    EXPECT_TRUE(field->IsFocused());
    // Switching the object off takes the focus away and ends the edit, which accounts for the
    // single end event; the refused attempt above sent none.
    field->GetGameObject().SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(endEdits.size(), 1u);
}

// Content of 1000 units in a view of 300 leaves a scroll range of 700. The content hangs from the
// top edge, so its anchored y is the distance scrolled down.
constexpr const char* kScrollView = R"({"name": "ScrollView", "components": [{"type": "RectTransform",
    "sizeDelta": [400, 300]}, {"type": "Image"}, {"type": "ScrollRect", "scrollSensitivity": 27}], "children": [
  {"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true}, {"type": "RectMask2D"}],
   "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
     "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1000]}, {"type": "Image"}]}]}]})";

TEST_F(ControlsTest, ScrollViewMovesItsContentWithinTheViewport) {
    GameObject& view = Build(kScrollView, &Canvas());
    headless.Step();
    auto* scroll = view.GetComponent<ScrollRect>();
    RectTransform& content = RectOf("Canvas/ScrollView/Viewport/Content");
    // The normalized position counts from the bottom: 1 is the top of the content and 0 its end.
    EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 1.0f);

    HeadlessBackend& backend = headless.GetBackend();
    // The pointer rises from 500 to 700 in two moves, and the content follows by the full 200: the
    // first part of the drag is not lost.
    backend.PointerDown({960, 500});
    backend.PointerMove({960, 550});
    backend.PointerMove({960, 700});
    backend.PointerUp({960, 700});
    headless.Step();
    EXPECT_NEAR(content.GetAnchoredPosition().y, 200, 0.01f);
    EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 1.0f - 200.0f / 700.0f, 1e-4f);

    // Further than the content reaches stops at its end.
    backend.PointerDown({960, 400});
    // This drag covers 670 units and would reach 200 + 670 = 870; the position stops at 700. It
    // goes on counting although the pointer has left the view, whose top is at 690.
    backend.PointerMove({960, 1070});
    backend.PointerUp({960, 1070});
    headless.Step();
    EXPECT_NEAR(content.GetAnchoredPosition().y, 700, 0.01f);
    EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 0.0f, 1e-4f);

    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(content.GetAnchoredPosition().y, 0, 0.01f);
    // Two wheel steps towards the user, at the sensitivity of 27 units a step.
    backend.Scroll({960, 540}, {0, -2});
    headless.Step();
    EXPECT_NEAR(content.GetAnchoredPosition().y, 54, 0.01f);
    backend.Scroll({100, 100}, {0, -2});  // beside the view: nothing moves
    headless.Step();
    EXPECT_NEAR(content.GetAnchoredPosition().y, 54, 0.01f);

    // Content that shrinks below the viewport goes back to the top.
    content.SetSizeDelta({0, 100});
    // With 100 units in a view of 300 there is nothing to scroll; the position is checked after a
    // further frame.
    headless.Step();
    EXPECT_NEAR(content.GetAnchoredPosition().y, 0, 0.01f);
}

TEST_F(ControlsTest, DraggingAScrollViewDoesNotClickTheButtonUnderThePress) {
    GameObject& view = Build(kScrollView, &Canvas());
    GameObject& content = *view.Find("Viewport/Content");
    Build(
        R"({"name": "RowBt", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
              "pivot": [0.5, 1], "anchoredPosition": [0, -10], "sizeDelta": [300, 80]},
              {"type": "Image"}, {"type": "Button"}]})",
        &content);
    headless.Step();
    int clicks = 0;
    content.Find("RowBt")->GetComponent<Button>()->OnClick().Add([&] { ++clicks; });
    const Rect row = *driver.GetScreenRect("Canvas/ScrollView/Viewport/Content/RowBt");
    const Vector2 middle(row.x + row.width / 2, row.y + row.height / 2);
    HeadlessBackend& backend = headless.GetBackend();
    backend.PointerDown(middle);
    // The pointer moves 30 units and returns to where it was pressed, so the release is over the
    // button again. Only the drag in between can keep the click from counting.
    backend.PointerMove(middle + Vector2(0, 30));
    backend.PointerMove(middle);
    backend.PointerUp(middle);
    headless.Step();
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(driver.Click("Canvas/ScrollView/Viewport/Content/RowBt"));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
