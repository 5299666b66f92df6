/*
 * Checks what the popup manager lays over a whole scene: its own block screen, extra block screens
 * made on request, and the black fade. The scene's block screen is shown and hidden again and
 * again, while extra screens and fades exist only until they are destroyed or finished. The tests
 * look objects up by path under the canvas and move time by stepping the headless engine. The last
 * fixture leaves the canvas out, to show what each call does without one.
 */
#include <string>

#include "PopupFixture.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/Scene.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/PingPongColorText.h"
#include "ui/popup/TeskScreenClrFade.h"

using namespace platform;

namespace {

class BlockScreenTest : public PopupFixture {
protected:
    // Members are initialised in the order of their declaration, so the canvas exists before the
    // manager is made. The step then lets the manager set up its block screen.
    BlockScreenTest() : canvas(MakeCanvas()), popups(MakePopupManager()) { headless.Step(); }

    // Needs a block screen below the canvas, since the result is used without a check.
    Image& Backdrop() { return *engine.FindObject("Canvas/BlockScreen")->GetComponent<Image>(); }

    GameObject& canvas;
    PopupManager& popups;
};

TEST_F(BlockScreenTest, TheScenesBlockScreenShowsItsTextOnTheChosenBackdrop) {
    ASSERT_NE(popups.GetBlockScreen(), nullptr);
    EXPECT_FALSE(driver.IsShown("Canvas/BlockScreen"));

    popups.ShowBlockScreen(TeskLang::Translate("SID_LOADING"), true);
    EXPECT_EQ(driver.GetText("Canvas/BlockScreen/Text"), "Loading...");
    EXPECT_EQ(Backdrop().GetColor(), Color::Black());
    EXPECT_TRUE(driver.IsShown("Canvas/BlockScreen"));

    // The second call comes without hiding first, so text and backdrop must both be replaced. With
    // false the backdrop's alpha is 100 / 255, about 0.39, while the text stays fully opaque.
    popups.ShowBlockScreen("Connecting", false);
    EXPECT_EQ(driver.GetText("Canvas/BlockScreen/Text"), "Connecting...");
    EXPECT_NEAR(Backdrop().GetAlpha(), 100.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(engine.FindObject("Canvas/BlockScreen/Text")->GetComponent<Text>()->GetAlpha(), 1.0f);

    popups.HideBlockScreen();
    EXPECT_FALSE(driver.IsShown("Canvas/BlockScreen"));
}

TEST_F(BlockScreenTest, TheTextIsLargeBoldWhiteAndCentred) {
    popups.ShowBlockScreen("Loading", false);
    const Text& text = *engine.FindObject("Canvas/BlockScreen/Text")->GetComponent<Text>();
    EXPECT_EQ(text.GetFontSize(), 30);
    EXPECT_EQ(text.GetFontStyle(), FontStyle::Bold);
    EXPECT_EQ(text.GetAlignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(text.GetHorizontalOverflow(), HorizontalWrapMode::Overflow);
    EXPECT_EQ(text.GetVerticalOverflow(), VerticalWrapMode::Overflow);
    EXPECT_EQ(text.GetColor(), Color::White());
    EXPECT_EQ(text.GetFont(), popups.GetFont());
    // The component that makes the text's alpha swing over time has to be on the text itself.
    EXPECT_NE(text.GetComponent<PingPongColorText>(), nullptr);
    // It covers the whole canvas.
    EXPECT_TRUE(driver.GetScreenRect("Canvas/BlockScreen")->ApproxEquals({0, 0, 1920, 1080}));
}

TEST_F(BlockScreenTest, TheBlockScreenKeepsTapsOffTheSceneAndClearsTheFocus) {
    GameObject& button = Build(R"({"name": "PlayBt", "components": [{"type": "RectTransform",
        "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]})",
                               &canvas);
    int presses = 0;
    button.GetComponent<Button>()->OnClick().Add([&] { ++presses; });
    popups.InitBlockScreen();  // a block screen made after the button lies over it
    headless.Step();
    // This first tap proves that the button can be reached and gives it the focus, so the later
    // checks show the effect of the block screen alone.
    ASSERT_TRUE(driver.Click("Canvas/PlayBt"));
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), &button);
    popups.ShowBlockScreen("Loading", false);
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), nullptr);
    EXPECT_FALSE(driver.Click("Canvas/PlayBt"));
    // The point lies far outside the 200 x 80 button in the middle, so what it meets is the block
    // screen.
    EXPECT_TRUE(Events().IsPointerOverControl({10, 10}));
    // Still one press: the tap after the block screen appeared did not get through.
    EXPECT_EQ(presses, 1);
}

TEST_F(BlockScreenTest, ExtraBlockScreensShowAtOnceAndGoWhenDestroyed) {
    // Held by a reference that turns false on destruction, as the test asks about the screen after
    // it is gone.
    ObjectRef<TeskUuiBlockScreen> extra = popups.CreateBlockScreen("Buying");
    ASSERT_TRUE(extra);
    EXPECT_TRUE(extra->IsShown());
    EXPECT_EQ(popups.GetExtraBlockScreenCount(), 1u);
    EXPECT_NEAR(extra->GetGameObject().GetComponent<Image>()->GetAlpha(), 100.0f / 255.0f, 1e-6f);
    EXPECT_EQ(extra->GetGameObject().Find("Text")->GetComponent<Text>()->GetText(), "Buying...");
    EXPECT_NE(extra.Get(), popups.GetBlockScreen());

    popups.DestroyBlockScreen(extra);
    // The reference is empty right after the call, before any step; the step further down comes
    // before the canvas children are counted.
    EXPECT_FALSE(extra);
    EXPECT_EQ(popups.GetExtraBlockScreenCount(), 0u);
    headless.Step();
    // Only the scene's own block screen remains.
    int blockScreens = 0;
    for (size_t i = 0; i < canvas.GetChildCount(); ++i) {
        // Extra screens carry the same object name as the scene's own, so a leftover one would
        // raise the count to 2.
        blockScreens += canvas.GetChild(i).GetName() == TeskUuiBlockScreen::kObjectName ? 1 : 0;
    }
    EXPECT_EQ(blockScreens, 1);
}

TEST_F(BlockScreenTest, TheBlackFadeFinishesOnceAfterAboutASecondAndRemovesItself) {
    int finished = 0;
    ObjectRef<TeskScreenClrFade> fade = popups.ShowBlackFade([&] { ++finished; });
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->GetImage()->GetColor(), Color::Black());
    EXPECT_TRUE(driver.IsShown("Canvas/ScreenClrFade"));
    headless.StepFor(0.5f);
    // Half of the time gives half of the alpha. The tolerance allows for the length of a frame.
    EXPECT_NEAR(fade->GetImage()->GetAlpha(), 0.5f, 0.02f);
    // Stops at 0.95 s, just before the end, and the next call goes on to 1.05 s. The callback must
    // run between the two.
    headless.StepFor(0.45f);
    EXPECT_EQ(finished, 0);
    headless.StepFor(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fade);
    // Another second shows that the callback is not repeated.
    headless.StepFor(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(engine.FindObject("Canvas/ScreenClrFade"), nullptr);
}

TEST_F(BlockScreenTest, AFadeWithoutDurationNeverFades) {
    int finished = 0;
    // A duration of zero does not mean an instant end: after 3 s the colour still has its alpha of
    // 0.8 and the callback has not run.
    TeskScreenClrFade& fade =
        TeskScreenClrFade::Create(canvas, Color(1, 1, 1, 0.8f), 0.0f, [&] { ++finished; });
    headless.StepFor(3.0f);
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(fade.GetImage()->GetAlpha(), 0.8f);
}

// The wave has a period of 2 s: it rises from 0 to 1 and falls back. 3.25 s is 1.25 s into a
// period, which gives 2 - 1.25 = 0.75; 10.5 s is 0.5 s into one and gives 0.5.
TEST(PingPongTest, FoldsTimeIntoATriangleWave) {
    const struct {
        double seconds;
        float alpha;
    } cases[] = {{0, 0}, {0.25, 0.25}, {1, 1}, {1.5, 0.5}, {2, 0}, {3.25, 0.75}, {10.5, 0.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(PingPongColorText::PingPong(c.seconds), c.alpha, 1e-6f) << c.seconds;
}

// Makes no canvas of its own, so a test decides when there is one.
class NoCanvasTest : public PopupFixture {};

TEST_F(NoCanvasTest, NothingIsShownBeforeTheSceneHasACanvas) {
    PopupManager& popups = MakePopupManager();
    headless.Step();
    popups.ShowBlockScreen("Loading", true);
    EXPECT_EQ(popups.GetBlockScreen(), nullptr);
    EXPECT_EQ(popups.ShowOkPopup("t", "d"), nullptr);
    EXPECT_EQ(popups.CreateBlockScreen("x"), nullptr);
    int finished = 0;
    // Without a canvas there is no fade to wait for, so the callback runs inside the call, with no
    // step in between.
    EXPECT_EQ(popups.ShowBlackFade([&] { ++finished; }), nullptr);
    EXPECT_EQ(finished, 1);  // the caller's flow goes on
    // None of the calls left an object behind in the scene, and the manager's own object is not
    // one of its roots either.
    EXPECT_EQ(engine.GetActiveScene().GetRootCount(), 0u);

    // A canvas that comes later is found when it is needed.
    MakeCanvas();
    popups.ShowBlockScreen("Loading", true);
    EXPECT_TRUE(driver.IsShown("Canvas/BlockScreen"));
    // Doing without a canvas is a normal case and must not be reported as an error.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
