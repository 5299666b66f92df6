/*
 * Checks the small UI helpers on panels built from JSON: highlight components, focus events, the
 * functions that find and wire controls, and the base classes of panels and dialogs. A driver
 * hovers, taps and types by object path, and the tests then read colours, texts and callbacks.
 * Hover, selection and the interactable flag decide the colours together, so the order of taps and
 * focus changes within a test matters. Wiring helpers give null for a path or control that is not
 * there. The dropdown test runs on a second platform too, as its result depends on that.
 */
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/ButtonClose.h"
#include "ui/helpers/DlgBase.h"
#include "ui/helpers/TeskUui.h"
#include "ui/helpers/TeskUuiBtHighlight.h"
#include "ui/helpers/TeskUuiBtImage.h"
#include "ui/helpers/TeskUuiSelectButton.h"
#include "ui/helpers/TeskUuiSelectEvent.h"
#include "ui/helpers/UIBase.h"

using namespace platform;

namespace {

// A 200 x 80 button in the middle with a text, an image and a border, whose
// highlight turns the text and the image red.
constexpr const char* kHighlightButton = R"({"name": "HomeBt", "components": [
    {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"},
    {"type": "TeskUuiBtHighlight", "txtHlClr": [1, 0, 0, 1], "disableClr": [0.3, 0.3, 0.3, 1]}],
  "children": [
    {"name": "Text", "components": [{"type": "RectTransform", "stretch": true},
      {"type": "Text", "text": "Home", "color": [0, 0, 1, 1], "raycastTarget": false}]},
    {"name": "Image", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]},
      {"type": "Image", "color": [0, 1, 0, 1], "raycastTarget": false}]},
    {"name": "Border", "components": [{"type": "RectTransform", "stretch": true},
      {"type": "Image", "color": [0, 1, 0, 1], "raycastTarget": false}]}]})";

// Makes only the canvas; each test builds the objects it needs below it.
class HelpersTest : public PopupFixture {
protected:
    HelpersTest() : canvas(MakeCanvas()) {}

    // Reads through the common base class, so one function serves texts and images alike. The
    // object has to be active: a hidden one is not found by its path.
    Color ColorOf(const std::string& path) {
        return engine.FindObject(path)->GetComponent<Graphic>()->GetColor();
    }

    GameObject& canvas;
};

TEST_F(HelpersTest, HighlightColoursFollowHoverSelectionAndInteractable) {
    Build(kHighlightButton, &canvas);
    headless.Step();
    const Color normal(0, 0, 1, 1);
    const Color lit(1, 0, 0, 1);
    const Color disabled(0.3f, 0.3f, 0.3f, 1);
    auto* highlight = engine.FindObject("Canvas/HomeBt")->GetComponent<TeskUuiBtHighlight>();
    EXPECT_EQ(highlight->GetNormalClr(), normal);  // taken from the text
    // Image and border are green in the JSON, so blue here means that the component recoloured
    // them at the start.
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Image"), normal);
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Border"), normal);

    ASSERT_TRUE(driver.Hover("Canvas/HomeBt"));
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Text"), lit);
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Image"), lit);
    // The border does not take part in the highlight; only text and image light up.
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Border"), normal);
    // The point is near a corner of the screen, well away from the centred button, so the hover
    // ends.
    driver.HoverAt({10, 10});
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Text"), normal);

    // A tap selects the button: lit until the focus moves away.
    ASSERT_TRUE(driver.Click("Canvas/HomeBt"));
    // A tap leaves the pointer on the button as well, yet clearing the selection below is enough
    // to bring the normal colour back.
    EXPECT_TRUE(highlight->IsSelect());
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Text"), lit);
    Events().ClearSelection();
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Text"), normal);

    // Set through the component, the change shows at once without a step, and here the border
    // follows too.
    highlight->SetInteractable(false);
    for (const char* part : {"Text", "Image", "Border"}) {
        EXPECT_EQ(ColorOf(std::string("Canvas/HomeBt/") + part), disabled) << part;
    }
    // Other code that re-enables the button directly is followed as well.
    engine.FindObject("Canvas/HomeBt")->GetComponent<Button>()->SetInteractable(true);
    // The button was changed behind the component's back, so the colour is only expected to be
    // right after a step.
    headless.Step();
    EXPECT_EQ(ColorOf("Canvas/HomeBt/Text"), normal);
}

TEST_F(HelpersTest, DisablingAHighlightedButtonClearsItsHoverAndSelection) {
    GameObject& button = Build(kHighlightButton, &canvas);
    headless.Step();
    // The tap puts the button into the lit state first; otherwise the checks after disabling would
    // pass without proving anything.
    ASSERT_TRUE(driver.Click("Canvas/HomeBt"));
    auto* highlight = button.GetComponent<TeskUuiBtHighlight>();
    EXPECT_TRUE(highlight->IsSelect());
    // A disabled object is no longer told that the pointer or focus has left. Both flags must
    // therefore be dropped here, or the button would come back lit.
    button.SetActive(false);
    EXPECT_FALSE(highlight->IsSelect());
    EXPECT_FALSE(highlight->IsHighlight());
    button.SetActive(true);
    // Looks the text up from the button and finds its blue normal colour right after enabling,
    // with no step in between.
    EXPECT_EQ(button.Find("Text")->GetComponent<Text>()->GetColor(), Color(0, 0, 1, 1));
}

TEST_F(HelpersTest, ButtonImageLightsUpWhileHoveredOrSelected) {
    Build(R"({"name": "TabBt", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
        {"type": "Image"}, {"type": "Button"}, {"type": "TeskUuiBtImage", "highlightClr": [1, 1, 0, 1]}],
      "children": [{"name": "Image", "components": [{"type": "RectTransform"},
        {"type": "Image", "color": [0.2, 0.2, 0.2, 1], "raycastTarget": false}]}]})",
          &canvas);
    headless.Step();
    ASSERT_TRUE(driver.Hover("Canvas/TabBt"));
    EXPECT_EQ(ColorOf("Canvas/TabBt/Image"), Color(1, 1, 0, 1));
    driver.HoverAt({10, 10});
    // The colour that comes back is the image's own from the JSON, not a fixed one.
    EXPECT_EQ(ColorOf("Canvas/TabBt/Image"), Color(0.2f, 0.2f, 0.2f, 1));
    ASSERT_TRUE(driver.Click("Canvas/TabBt"));
    EXPECT_EQ(ColorOf("Canvas/TabBt/Image"), Color(1, 1, 0, 1));
}

TEST_F(HelpersTest, SelectEventReportsFocusGainedAndLost) {
    Build(R"({"name": "CaptchaInput", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
        {"type": "Image"}, {"type": "InputField"}, {"type": "TeskUuiSelectEvent"}],
      "children": [{"name": "Text", "components": [{"type": "RectTransform", "stretch": true},
        {"type": "Text", "raycastTarget": false}]}]})",
          &canvas);
    headless.Step();
    std::vector<bool> focus;
    // The listener is added before anything has the focus, so the recorded list starts with the
    // first gain.
    engine.FindObject("Canvas/CaptchaInput")
        ->GetComponent<TeskUuiSelectEvent>()
        ->_onSelect.Add([&](bool selected) { focus.push_back(selected); });
    ASSERT_TRUE(driver.Type("Canvas/CaptchaInput", "x7k"));
    // A tap on an empty spot takes the focus away from the field.
    driver.TapAt({10, 10});
    engine.FindObject("Canvas/CaptchaInput")->GetComponent<InputField>()->ActivateInputField();
    TeskUui::ClearUiFocus(engine);
    // Two rounds of gain and loss: typing and the tap outside, then activation by code and
    // ClearUiFocus. Each change is reported once, whatever caused it.
    EXPECT_EQ(focus, (std::vector<bool>{true, false, true, false}));
}

TEST_F(HelpersTest, InitHelpersWireControlsAndTranslateTheirTexts) {
    // Input and toggle are placed 200 units above and below the button, so that no tap meets the
    // wrong control. The "OrTxt" text shares the middle with the button, but it is no raycast
    // target and lets the tap through.
    GameObject& panel =
        Build(R"({"name": "LoginPanel", "components": [{"type": "RectTransform", "stretch": true}],
      "children": [
        {"name": "LoginBt", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
          {"type": "Button"}], "children": [{"name": "Text", "components": [{"type": "RectTransform"},
          {"type": "Text", "raycastTarget": false}]}]},
        {"name": "OrTxt", "components": [{"type": "RectTransform"}, {"type": "Text", "raycastTarget": false}]},
        {"name": "EmailInput", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200]}, {"type": "Image"},
          {"type": "InputField"}],
          "children": [{"name": "Placeholder", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Confirm", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200]}, {"type": "Image"},
          {"type": "Toggle", "isOn": false}]}]})",
              &canvas);
    headless.Step();
    Transform& tf = panel.GetTransform();
    int logins = 0;
    // One call finds the button below the panel, adds the action and sets the translated label on
    // its "Text" child.
    ASSERT_NE(TeskUui::InitButton(
                  tf, "LoginBt", [&] { ++logins; }, "SID_LOGIN"),
              nullptr);
    EXPECT_EQ(driver.GetText("Canvas/LoginPanel/LoginBt/Text"), TeskLang::Translate("SID_LOGIN"));
    ASSERT_TRUE(driver.Click("Canvas/LoginPanel/LoginBt")) << driver.GetLastError();
    EXPECT_EQ(logins, 1);
    // An empty id keeps the label; no action adds none.
    ASSERT_NE(TeskUui::InitButton(tf, "LoginBt", nullptr, ""), nullptr);
    EXPECT_EQ(driver.GetText("Canvas/LoginPanel/LoginBt/Text"), TeskLang::Translate("SID_LOGIN"));

    EXPECT_EQ(TeskUui::InitText(tf, "OrTxt", "SID_OR")->GetText(), TeskLang::Translate("SID_OR"));
    ASSERT_NE(TeskUui::InitInputField(tf, "EmailInput", "SID_EMAIL"), nullptr);
    // The placeholder gets the translation with three dots added, unlike button labels and plain
    // texts.
    EXPECT_EQ(driver.GetText("Canvas/LoginPanel/EmailInput/Placeholder"),
              TeskLang::Translate("SID_EMAIL") + "...");
    std::vector<bool> confirms;
    ASSERT_NE(TeskUui::InitToggle(tf, "Confirm", [&](bool on) { confirms.push_back(on); }), nullptr);
    ASSERT_TRUE(driver.Click("Canvas/LoginPanel/Confirm"));
    // The toggle starts switched off, so a single tap reports true. Exactly one entry also shows
    // that the wiring itself did not report the initial state.
    EXPECT_EQ(confirms, std::vector<bool>{true});

    // Missing paths and controls give nothing.
    EXPECT_EQ(TeskUui::InitButton(
                  tf, "NoSuchBt", [&] { ++logins; }, "SID_OK"),
              nullptr);
    // "OrTxt" exists but has no button; the helpers need both the path and the right control.
    EXPECT_EQ(TeskUui::InitButton(tf, "OrTxt", nullptr, "SID_OK"), nullptr);
    EXPECT_EQ(TeskUui::InitText(tf, "LoginBt/Missing", "SID_OK"), nullptr);
    EXPECT_EQ(TeskUui::InitInputField(tf, "OrTxt", "SID_OK"), nullptr);
    EXPECT_EQ(TeskUui::InitDropdown(tf, "OrTxt"), nullptr);
    EXPECT_EQ(TeskUui::InitToggle(tf, "OrTxt", nullptr), nullptr);
    // The failed calls were given "SID_OK" as text, yet the label of "OrTxt" is untouched: a
    // failure changes nothing.
    EXPECT_EQ(driver.GetText("Canvas/LoginPanel/OrTxt"), TeskLang::Translate("SID_OR"));

    RectTransform& orRect = *engine.FindObject("Canvas/LoginPanel/OrTxt")->GetComponent<RectTransform>();
    const Vector2 before = orRect.GetLocalPosition();
    ASSERT_EQ(TeskUui::MoveUiRect(orRect.GetTransform(), 0, 60), &orRect);
    // The arguments are an offset, not a target position, so the difference to the earlier
    // position is compared.
    EXPECT_NEAR(orRect.GetLocalPosition().y - before.y, 60, 1e-4);
}

// The list template names no scroll sensitivity, so whatever a test reads is either the default or
// a value set by InitDropdown.
constexpr const char* kLangDropdown = R"({"name": "LangDd", "components": [{"type": "RectTransform"},
    {"type": "Image"}, {"type": "Dropdown"}], "children": [
  {"name": "Template", "components": [{"type": "RectTransform"}, {"type": "ScrollRect"}]}]})";

TEST_F(HelpersTest, DropdownListsScrollWithTheWheelSensitivityOnTheDesktop) {
    GameObject& dd = Build(kLangDropdown, &canvas);
    ASSERT_NE(TeskUui::InitDropdown(canvas.GetTransform(), "LangDd"), nullptr);
    // The fixture runs on its default platform here, where InitDropdown raises the sensitivity for
    // the mouse wheel.
    EXPECT_FLOAT_EQ(dd.Find("Template")->GetComponent<ScrollRect>()->GetScrollSensitivity(), 27.0f);
}

// Selects Android in the constructor, since the platform has to be known when the engine is made.
class PhoneHelpersTest : public PopupFixture {
protected:
    PhoneHelpersTest() : PopupFixture(RuntimePlatform::Android) {}
};

TEST_F(PhoneHelpersTest, DropdownListsKeepTheirSensitivityOnPhones) {
    GameObject& canvas = MakeCanvas();
    GameObject& dd = Build(kLangDropdown, &canvas);
    ASSERT_NE(TeskUui::InitDropdown(canvas.GetTransform(), "LangDd"), nullptr);
    // The value stays at the default of 1, although InitDropdown succeeded as it does on the
    // desktop.
    EXPECT_FLOAT_EQ(dd.Find("Template")->GetComponent<ScrollRect>()->GetScrollSensitivity(), 1.0f);
}

TEST_F(HelpersTest, SelectButtonShowsWhetherItIsChosen) {
    GameObject& tabs = Build(R"({"name": "Tabs", "components": [{"type": "RectTransform", "stretch": true}],
      "children": [{"name": "StoreBt", "components": [{"type": "RectTransform"},
        {"type": "Image", "color": [0.5, 0.5, 0.5, 0.6]}, {"type": "Button"}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})",
                             &canvas);
    // A plain object and not a component: Init ties it to the button found below the given parent.
    TeskUuiSelectButton tab;
    ASSERT_TRUE(tab.Init(tabs.GetTransform(), "StoreBt", nullptr, "SID_STORE"));
    tab.SetSelect(true);
    // Selecting changes only the red, green and blue of the background. The alpha of 0.6 from the
    // JSON is kept in both states, going from white at 0.6 to black at 0.6.
    EXPECT_EQ(ColorOf("Canvas/Tabs/StoreBt"), Color(1, 1, 1, 0.6f));
    EXPECT_FLOAT_EQ(engine.FindObject("Canvas/Tabs/StoreBt/Text")->GetComponent<Text>()->GetAlpha(), 1.0f);
    tab.SetSelect(false);
    EXPECT_EQ(ColorOf("Canvas/Tabs/StoreBt"), Color(0, 0, 0, 0.6f));
    // The label is dimmed through its alpha alone, to 150 / 255 or about 0.59.
    EXPECT_NEAR(engine.FindObject("Canvas/Tabs/StoreBt/Text")->GetComponent<Text>()->GetAlpha(),
                150.0f / 255.0f, 1e-6f);
    tab.Show(false);
    // The button still exists but is inactive, and a look-up by path does not find inactive
    // objects.
    EXPECT_EQ(engine.FindObject("Canvas/Tabs/StoreBt"), nullptr);
    TeskUuiSelectButton missing;
    // Init reports the missing button by returning false, and the object must still accept calls
    // afterwards.
    EXPECT_FALSE(missing.Init(tabs.GetTransform(), "NoBt", nullptr, ""));
    missing.SetSelect(true);  // nothing to show: no crash
}

// Adds nothing, so what is tested is the behaviour of the base class alone.
class SamplePanel : public UIBase {};
// Sets the object that the base class shows and hides. It only keeps a pointer, so the game object
// must outlive the dialog.
class SampleDlg : public DlgBase {
public:
    explicit SampleDlg(GameObject& object) { _gobj = &object; }
};

TEST_F(HelpersTest, PanelsAndDialogsShowHideAndClose) {
    GameObject& panelObject =
        Build(R"({"name": "StoreUI", "components": [{"type": "RectTransform"}]})", &canvas);
    // The close button's target is a relative path: from "CloseBt" one step up is "Dialog", and
    // the second is "ProposeDlg", the object to hide. Its position of (400, 300) keeps it clear of
    // the button in the middle.
    GameObject& dlgObject =
        Build(R"({"name": "ProposeDlg", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Dialog", "components": [{"type": "RectTransform"}], "children": [
          {"name": "CloseBt", "components": [{"type": "RectTransform", "sizeDelta": [60, 60],
            "anchoredPosition": [400, 300]}, {"type": "Image"},
            {"type": "Button"}, {"type": "ButtonClose", "targetClose": "../.."}]}]}]})",
              &canvas);
    // Serves as something to hold the focus, so that showing a panel or dialog can be seen to
    // clear it.
    GameObject& focusButton = Build(kHighlightButton, &canvas);
    headless.Step();
    auto& panel = panelObject.AddComponent<SamplePanel>();
    EXPECT_EQ(panel.GetName(), "StoreUI");
    SampleDlg dlg(dlgObject);

    // Gives the focus away before the panel is shown; without it the null check below would hold
    // from the start.
    ASSERT_TRUE(driver.Click("Canvas/HomeBt"));
    panel.ShowUI(true);
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), nullptr);
    panel.OnClose();
    EXPECT_FALSE(panelObject.IsActiveSelf());

    // The panel cleared the focus, so it is set again for the same check on the dialog.
    ASSERT_TRUE(driver.Click("Canvas/HomeBt"));
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), &focusButton);
    dlg.Show(true);
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), nullptr);
    // The tap goes through the ButtonClose component and not through the dialog class, yet IsShown
    // must report the change.
    ASSERT_TRUE(driver.Click("Canvas/ProposeDlg/Dialog/CloseBt"));
    EXPECT_FALSE(dlg.IsShown());
    // The close button has hidden the dialog, so it is shown again to try the second way of
    // closing, OnClose.
    dlg.Show(true);
    dlg.OnClose();
    EXPECT_FALSE(dlg.IsShown());
    // The relative path was resolved to the dialog's object. The search starts at the dialog
    // itself, which works even though it is hidden now.
    EXPECT_EQ(dlgObject.Find("Dialog/CloseBt")->GetComponent<ButtonClose>()->TargetClose.Get(), &dlgObject);
}

}  // namespace
