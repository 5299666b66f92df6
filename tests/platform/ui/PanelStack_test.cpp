/*
 * Drives a PanelStack on the canvas with pushes, Escape presses, Back and Pop, and checks which
 * panel is active and how deep the stack is. The panels are built inactive, so one that becomes
 * active was shown by the stack.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/object/GameObject.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/panel/PanelStack.h"
#include "tests/platform/ui/UiTestFixture.h"

using namespace platform;

namespace {

class PanelStackTest : public UiTestFixture {
protected:
    PanelStackTest() {
        MakeCanvas();
        stack = &engine.FindObject("Canvas")->AddComponent<PanelStack>();
        for (const char* name : {"Home", "Store", "Details"}) {
            panels[name] = &Build(std::string(R"({"name": ")") + name +
                                      R"(", "active": false, "components": [{"type": "RectTransform"}]})",
                                  engine.FindObject("Canvas"));
        }
        headless.Step();
    }

    PanelStack* stack = nullptr;
    std::map<std::string, GameObject*> panels;
};

TEST_F(PanelStackTest, EscapeClosesTheTopPanelAndShowsTheOneBelow) {
    stack->Push(*panels["Home"]);
    stack->Push(*panels["Store"]);
    EXPECT_FALSE(panels["Home"]->IsActiveSelf());
    EXPECT_TRUE(panels["Store"]->IsActiveSelf());
    EXPECT_EQ(stack->GetDepth(), 2u);

    driver.PressKey(KeyCode::Escape);
    EXPECT_FALSE(panels["Store"]->IsActiveSelf());
    EXPECT_TRUE(panels["Home"]->IsActiveSelf());
    EXPECT_EQ(stack->GetTop(), panels["Home"]);
}

TEST_F(PanelStackTest, BackWithNothingOpenRunsTheRootAction) {
    // The first Escape is used up by closing Store; only the second finds the stack empty and
    // reaches the root action.
    int asked = 0;
    stack->SetRootBack([&] { ++asked; });
    stack->Push(*panels["Store"]);
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(asked, 0);
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stack->GetDepth(), 0u);
}

TEST_F(PanelStackTest, APanelCanKeepItselfOpenOnBack) {
    bool confirm = true;
    int closed = 0;
    stack->Push(*panels["Home"]);
    // While the first callback returns true, Back leaves the panel open. Once it returns false,
    // the panel closes and the second callback runs. Back returns true both times, as it handled
    // the request.
    stack->Push(*panels["Details"], {true, [&] { return confirm; }, [&] { ++closed; }});
    EXPECT_TRUE(stack->Back());
    EXPECT_EQ(stack->GetTop(), panels["Details"]);
    confirm = false;
    EXPECT_TRUE(stack->Back());
    EXPECT_EQ(stack->GetTop(), panels["Home"]);
    EXPECT_EQ(closed, 1);
}

TEST_F(PanelStackTest, PushingAnOpenPanelClosesThoseAboveIt) {
    stack->Push(*panels["Home"]);
    stack->Push(*panels["Store"]);
    stack->Push(*panels["Details"]);
    // Home is already at the bottom, so the depth drops from 3 to 1 instead of growing to 4.
    stack->Push(*panels["Home"]);
    EXPECT_EQ(stack->GetDepth(), 1u);
    EXPECT_TRUE(panels["Home"]->IsActiveSelf());
    EXPECT_FALSE(panels["Store"]->IsActiveSelf());
    EXPECT_FALSE(panels["Details"]->IsActiveSelf());
}

TEST_F(PanelStackTest, ADestroyedPanelLeavesTheStack) {
    stack->Push(*panels["Home"]);
    stack->Push(*panels["Store"]);
    panels["Store"]->Destroy();
    headless.Step();
    EXPECT_EQ(stack->GetDepth(), 1u);
    // Only Home is left, so the second Pop has nothing to close and returns false.
    EXPECT_TRUE(stack->Pop());
    EXPECT_FALSE(stack->Pop());
}

}  // namespace
