/*
 * Checks the on-screen log, whose text and message list are reached through static calls. Messages
 * go into a list of limited length, and the text shows that list while a canvas carries it. The
 * list outlives the text: when the canvas is destroyed, logging goes on and the next text created
 * shows what was kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/object/GameObject.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/ui/UiToolkit.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/TeskUuiLogText.h"

using namespace platform;

namespace {

class TeskUuiLogTextTest : public ::testing::Test {
protected:
    // The toolkit is installed before any UI component is added, and the step lets the canvas
    // settle before a test measures it.
    TeskUuiLogTextTest() {
        UiToolkit::Install(headless.GetEngine());
        canvas = &headless.GetEngine().CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        headless.Step();
    }

    HeadlessEngine headless;
    // Points to an object that the engine holds; it is not valid after a test destroys the canvas.
    GameObject* canvas = nullptr;
};

TEST_F(TeskUuiLogTextTest, ShowsTheLastTenMessagesEachOnItsOwnLine) {
    TeskUuiLogText::Create(*canvas);
    std::string expected;
    for (int i = 1; i <= 12; ++i) {
        TeskUuiLogText::Log("message " + std::to_string(i));
        // Of twelve messages the first two drop out, leaving 3 to 12. Each line starts with the
        // line break, the first one included, so the expected text begins with one as well.
        if (i > 2) expected += "\r\nmessage " + std::to_string(i);
    }
    ASSERT_NE(TeskUuiLogText::GetText(), nullptr);
    EXPECT_EQ(TeskUuiLogText::GetText()->GetText(), expected);
    EXPECT_EQ(TeskUuiLogText::GetMessages().size(), TeskUuiLogText::kMaxMessages);
    EXPECT_EQ(TeskUuiLogText::GetMessages().front(), "message 3");
}

TEST_F(TeskUuiLogTextTest, CoversTheCanvasButTheRightStripInBlack) {
    TeskUuiLogText::Create(*canvas);
    const Text& text = *TeskUuiLogText::GetText();
    EXPECT_EQ(text.GetFontSize(), 22);
    EXPECT_EQ(text.GetColor(), Color::Black());
    EXPECT_EQ(text.GetFont(), nullptr);  // the built-in font
    EXPECT_FALSE(text.IsRaycastTarget());
    const Rect canvasRect = canvas->GetComponent<RectTransform>()->GetCanvasRect();
    const Rect logRect = text.GetRectTransform().GetCanvasRect();
    EXPECT_FLOAT_EQ(logRect.x, canvasRect.x);
    EXPECT_FLOAT_EQ(logRect.y, canvasRect.y);
    EXPECT_FLOAT_EQ(logRect.height, canvasRect.height);
    // The strip of 400 units is left free on the right: x, y and height equal those of the canvas,
    // and only the width is smaller.
    EXPECT_FLOAT_EQ(logRect.width, canvasRect.width - 400.0f);
}

TEST_F(TeskUuiLogTextTest, MessagesLoggedWithoutATextAreShownOnceOneIsCreated) {
    TeskUuiLogText::Create(*canvas);
    canvas->Destroy();
    // The text is gone after this step, and GetText then gives null instead of a stale pointer.
    headless.Step();
    EXPECT_EQ(TeskUuiLogText::GetText(), nullptr);
    TeskUuiLogText::Log("while no scene shows the log");

    GameObject& next = headless.GetEngine().CreateObject("Canvas");
    next.AddComponent<RectTransform>();
    next.AddComponent<Canvas>();
    TeskUuiLogText::Create(next);
    EXPECT_EQ(TeskUuiLogText::GetMessages().back(), "while no scene shows the log");
    // Searches for the line instead of comparing the whole text, because the list may still hold
    // earlier messages.
    EXPECT_NE(TeskUuiLogText::GetText()->GetText().find("\r\nwhile no scene shows the log"),
              std::string::npos);
}

}  // namespace
