/*
 * Checks how pointer input turns into clicks, hover and focus, and which object receives each of
 * them. The fixture puts one button on a canvas, counts its clicks and runs a frame before the
 * test body starts. Tests then act either through the driver, which finds objects by path, or
 * through the headless backend, which takes raw pointer events and needs a Step before the result
 * is checked. Recorder components added to objects keep the order of the events they get.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/rect/Canvas.h"

using namespace platform;

namespace {

// Writes down the focus and hover events its object gets.
class EventRecorder : public Component,
                      public ISelectHandler,
                      public IDeselectHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler {
public:
    // Kept in order of arrival and not cleared between steps, so later checks in a test see the
    // earlier events too.
    std::vector<std::string> events;
    void OnSelect(BaseEventData&) override { events.push_back("select"); }
    void OnDeselect(BaseEventData&) override { events.push_back("deselect"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
};

// A 200 x 80 button in the middle of the screen (960, 540), with a text
// that lets pointers through.
constexpr const char* kButton = R"({"name": "OkBt", "components": [
    {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}],
    "children": [{"name": "Text", "components": [{"type": "RectTransform", "stretch": true},
                 {"type": "Text", "text": "OK", "raycastTarget": false}]}]})";

// Every test starts with the same button, found at Canvas/OkBt, and a click count of zero.
class EventSystemTest : public UiTestFixture {
protected:
    EventSystemTest() {
        MakeCanvas();
        button = engine.FindObject("Canvas") ? &Build(kButton, engine.FindObject("Canvas")) : nullptr;
        // This handler stays in place for the whole test, so handlers added later run in addition
        // to the count.
        button->GetComponent<Button>()->OnClick().Add([this] { ++clicks; });
        headless.Step();
    }

    EventSystem& Events() { return EventSystem::Get(engine); }

    GameObject* button = nullptr;
    int clicks = 0;
};

TEST_F(EventSystemTest, ClickingAButtonByPathRunsItsHandlersOnce) {
    ASSERT_TRUE(driver.Click("Canvas/OkBt")) << driver.GetLastError();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(driver.GetText("Canvas/OkBt/Text"), "OK");
    EXPECT_TRUE(errors.empty());
}

TEST_F(EventSystemTest, ButtonsThatCannotBeUsedIgnoreTaps) {
    button->GetComponent<Button>()->SetInteractable(false);
    // Click still succeeds here: its result tells whether the tap could reach the object, not
    // whether a handler ran. That is why the count is checked separately.
    ASSERT_TRUE(driver.Click("Canvas/OkBt"));
    EXPECT_EQ(clicks, 0);

    button->GetComponent<Button>()->SetInteractable(true);
    button->SetActive(false);
    EXPECT_FALSE(driver.Click("Canvas/OkBt"));
    EXPECT_FALSE(driver.IsShown("Canvas/OkBt"));
    // Click has already refused the hidden button, so the tap is sent to the bare point to show
    // that the spot itself is dead too.
    driver.TapAt({960, 540});
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, AControlOnTopTakesTheTap) {
    // Backdrop is added after the button under the same canvas, so it lies on top and stretches
    // over it. Being see-through (alpha 0.4) does not let taps pass.
    Build(R"({"name": "Backdrop", "components": [{"type": "RectTransform", "stretch": true},
              {"type": "Image", "color": [0, 0, 0, 0.4]}]})",
          engine.FindObject("Canvas"));
    EXPECT_FALSE(driver.Click("Canvas/OkBt"));
    EXPECT_NE(driver.GetLastError().find("covered by Backdrop"), std::string::npos) << driver.GetLastError();
    driver.TapAt({960, 540});
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, APointOverAButtonIsOverAControlAndOneBesideItIsNot) {
    EXPECT_TRUE(Events().IsPointerOverControl({960, 540}));
    EXPECT_TRUE(Events().IsPointerOverControl({861, 501}));  // just inside the corner
    // The button spans 860 to 1060 across and 500 to 580 down, so this point and the next each lie
    // 10 pixels past an edge.
    EXPECT_FALSE(Events().IsPointerOverControl({1070, 540}));
    EXPECT_FALSE(Events().IsPointerOverControl({960, 590}));
    // A canvas without a raycaster only draws.
    engine.FindObject("Canvas")->GetComponent<GraphicRaycaster>()->Destroy();
    // A frame runs between Destroy and the check, so the test does not ask for the removal to show
    // at once.
    headless.Step();
    EXPECT_FALSE(Events().IsPointerOverControl({960, 540}));
}

TEST_F(EventSystemTest, PressingAControlSelectsItAndPressingBesideItClearsTheFocus) {
    auto& recorder = button->AddComponent<EventRecorder>();
    ASSERT_TRUE(driver.Click("Canvas/OkBt"));
    // The focus outlives the release: the button is still selected once the whole click is over.
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), button);
    driver.TapAt({100, 100});
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), nullptr);
    // The tap at (100, 100) hits no control. It ends the hover first and takes the focus away
    // after that, and the order matters here.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter", "select", "exit", "deselect"}));

    ASSERT_TRUE(driver.Click("Canvas/OkBt"));
    Events().ClearSelection();
    EXPECT_EQ(recorder.events.back(), "deselect");
    Events().ClearSelection();  // nothing selected: no second deselect
    // One deselect came from the tap beside the button and one from the first ClearSelection.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "deselect"), 2);
}

TEST_F(EventSystemTest, TheMouseHoversOverTheWholeParentChain) {
    auto& onButton = button->AddComponent<EventRecorder>();
    auto& onText = engine.FindObject("Canvas/OkBt/Text")->AddComponent<EventRecorder>();
    auto& onCanvas = engine.FindObject("Canvas")->AddComponent<EventRecorder>();
    // Hovering reaches the hovered object and its ancestors but not its children, so the canvas
    // gets an enter while the text gets none.
    ASSERT_TRUE(driver.Hover("Canvas/OkBt"));
    // The text lets pointers through, so the button is the hovered object.
    EXPECT_EQ(Events().GetHoveredObject(PointerDevice::Mouse), button);
    EXPECT_EQ(onButton.events, std::vector<std::string>{"enter"});
    EXPECT_EQ(onCanvas.events, std::vector<std::string>{"enter"});
    EXPECT_TRUE(onText.events.empty());
    EXPECT_EQ(button->GetComponent<Button>()->GetSelectionState(), SelectionState::Highlighted);

    driver.HoverAt({10, 10});
    EXPECT_EQ(onButton.events, (std::vector<std::string>{"enter", "exit"}));
    // Nothing is hit at (10, 10), so the whole old chain is left, the canvas included.
    EXPECT_EQ(onCanvas.events, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(button->GetComponent<Button>()->GetSelectionState(), SelectionState::Normal);
}

TEST_F(EventSystemTest, ControlsMovingUnderAStillMouseGetEnterAndExit) {
    auto& recorder = button->AddComponent<EventRecorder>();
    // The mouse waits 240 pixels to the right of the button's edge at 1060 and is not moved again
    // in this test.
    driver.HoverAt({1300, 540});
    EXPECT_TRUE(recorder.events.empty());
    // Moves the button's centre to 960 + 340 = 1300, right under the mouse. With no new pointer
    // event, the Step alone has to notice the change.
    RectOf("Canvas/OkBt").SetAnchoredPosition({340, 0});
    headless.Step();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"enter"});
    RectOf("Canvas/OkBt").SetAnchoredPosition({0, 0});
    headless.Step();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(EventSystemTest, AReleaseAwayFromThePressedButtonIsNoClick) {
    HeadlessBackend& backend = headless.GetBackend();
    // The whole gesture is given before a single Step, so press, move and release must be handled
    // in order within one frame.
    backend.PointerDown({960, 540});
    backend.PointerMove({1300, 540});
    backend.PointerUp({1300, 540});
    headless.Step();
    EXPECT_EQ(clicks, 0);
    // Wandering off and back before the release still clicks.
    backend.PointerDown({960, 540});
    backend.PointerMove({1300, 540});
    backend.PointerMove({970, 540});
    // The release is 10 pixels from the press but on the same button, and that is what makes it a
    // click.
    backend.PointerUp({970, 540});
    headless.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, OnlyTheLeftMouseButtonClicks) {
    HeadlessBackend& backend = headless.GetBackend();
    backend.PointerDown({960, 540}, PointerDevice::Mouse, 1);
    backend.PointerUp({960, 540}, PointerDevice::Mouse, 1);
    headless.Step();
    EXPECT_EQ(clicks, 0);
    // The same point and device with the default button do click, so the zero above was due to the
    // button number alone.
    backend.Tap({960, 540}, PointerDevice::Mouse);
    headless.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsButtonDoesNotBreakTheFrame) {
    // Runs while the click is still being delivered, so the event code must cope with its target
    // going away in the middle of a call.
    button->GetComponent<Button>()->OnClick().Add([this] { button->Destroy(); });
    ASSERT_TRUE(driver.Click("Canvas/OkBt"));
    headless.Step();
    // From here on the button pointer may no longer be valid, so the object is looked up by path.
    EXPECT_EQ(engine.FindObject("Canvas/OkBt"), nullptr);
    // The press had selected the button, so its removal must clear the selection too and not leave
    // it pointing at a dead object.
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), nullptr);
    driver.TapAt({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
