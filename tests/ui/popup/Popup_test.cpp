/*
 * Drives popups from the outside: a test shows one through the manager, clicks a button by its
 * path, and reads the recorded answers and the object tree. Recorder supplies the callback that
 * fills the answers list, and Content builds the paths inside a dialog. The place of each engine
 * step matters, because some effects are checked right after a call and others only a frame later.
 * Beyond the answers, the tests cover labels, blinking, focus and a handler that throws.
 */
#include <any>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/PingPongColorText.h"
#include "ui/helpers/TeskUuiBtHighlight.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace platform;

namespace {

// The three wrappers give the manager's show calls one signature, so a case table can hold them in
// a single std::function member.
TeskUuiPopup* ShowOk(PopupManager& popups, TeskUuiPopupCallback cb, std::any object) {
    return popups.ShowOkPopup("title", "text", std::move(cb), std::move(object));
}
TeskUuiPopup* ShowYesNo(PopupManager& popups, TeskUuiPopupCallback cb, std::any object) {
    return popups.ShowYesNoPopup("title", "text", std::move(cb), std::move(object));
}
TeskUuiPopup* ShowWait(PopupManager& popups, TeskUuiPopupCallback cb, std::any object) {
    return popups.ShowWaitPopup("title", "text", std::move(cb), std::move(object));
}

// What one callback received: the chosen button and the int given when the popup was shown, or -1
// if none was given.
struct Answer {
    TeskSelect select;
    int32_t object;
};

class PopupTest : public PopupFixture {
protected:
    // Members are initialised in the order they are declared, so the canvas exists before the
    // manager is made. The step gives both a frame before the test body starts.
    PopupTest() : canvas(MakeCanvas()), popups(MakePopupManager()) { headless.Step(); }

    // A handler that writes down each answer with the int object it got.
    TeskUuiPopupCallback Recorder() {
        // The lambda keeps a pointer to the fixture, so it may run only while the test object
        // lives. The cast throws for an object of another type, so callers have to pass an
        // int32_t.
        return [this](TeskSelect select, const std::any& object) {
            answers.push_back({select, object.has_value() ? std::any_cast<int32_t>(object) : -1});
        };
    }

    // Content("PopupOk", "OkBt") gives "Canvas/PopupOk/Dialog/ContentPanel/OkBt".
    static std::string Content(const std::string& popup, const std::string& child) {
        return "Canvas/" + popup + "/Dialog/ContentPanel/" + child;
    }

    GameObject& canvas;
    PopupManager& popups;
    std::vector<Answer> answers;
};

TEST_F(PopupTest, YesNoPopupClosedByNoAnswersOnceAndDisappears) {
    ObjectRef<TeskUuiPopup> popup =
        popups.ShowYesNoPopup("Invite", "Play with Somchai?", Recorder(), std::any(int32_t{42}));
    ASSERT_TRUE(popup);
    headless.Step();
    EXPECT_EQ(driver.GetText("Canvas/PopupYesNo/Dialog/TitlePanel/Title/Text"), "Invite");
    EXPECT_EQ(driver.GetText(Content("PopupYesNo", "DescTxt")), "Play with Somchai?");
    EXPECT_TRUE(driver.IsShown("Canvas/PopupYesNo"));

    // Two taps in one frame: the popup is still there for the second.
    const Rect noButton = *driver.GetScreenRect(Content("PopupYesNo", "NoBt"));
    const Vector2 middle(noButton.x + noButton.width / 2, noButton.y + noButton.height / 2);
    headless.GetBackend().Tap(middle);
    headless.GetBackend().Tap(middle);
    headless.Step();
    // Both taps land on the No button, yet the handler may hear of only the first.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].select, TeskSelect::No);
    EXPECT_EQ(answers[0].object, 42);
    // The popup can no longer be found by path after the frame of the taps, while the handle is
    // checked only after one more step.
    EXPECT_EQ(engine.FindObject("Canvas/PopupYesNo"), nullptr);
    headless.Step();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PopupTest, EachButtonGivesItsAnswer) {
    struct Case {
        const char* name;
        std::function<TeskUuiPopup*(PopupManager&, TeskUuiPopupCallback, std::any)> show;
        const char* popup;
        const char* button;
        TeskSelect expected;
    };
    // OkBt is expected to answer Yes, just as YesBt does, so a handler cannot tell the two apart
    // by the answer alone.
    const Case cases[] = {
        {"ok", ShowOk, "PopupOk", "OkBt", TeskSelect::Yes},
        {"yes", ShowYesNo, "PopupYesNo", "YesBt", TeskSelect::Yes},
        {"no", ShowYesNo, "PopupYesNo", "NoBt", TeskSelect::No},
        {"cancel", ShowWait, "PopupWait", "CancelBt", TeskSelect::Cancel},
    };
    int32_t object = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // The number rises with each case, from 1 to 4, so a match below shows that the answer
        // carries this popup's object and not one from an earlier case.
        ASSERT_NE(c.show(popups, Recorder(), std::any(++object)), nullptr);
        headless.Step();
        ASSERT_TRUE(driver.Click(Content(c.popup, c.button))) << driver.GetLastError();
        // There is no step between the click and this check, so the answer must be in by the time
        // Click returns.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].select, c.expected);
        EXPECT_EQ(answers[0].object, object);
        headless.Step();
        EXPECT_EQ(engine.FindObject(std::string("Canvas/") + c.popup), nullptr);
    }
}

TEST_F(PopupTest, ButtonLabelsDefaultToTheirStringIds) {
    // A null yes, no or cancel means that the expected label is the translation of the id in the
    // same case.
    struct Case {
        const char* name;
        std::string yesSid, noSid, cancelSid;
        const char* yes;
        const char* no;
        const char* cancel;
    };
    const Case cases[] = {
        {"defaults", "", "", "", "Yes", "No", "Cancel"},
        {"given ids", "SID_ACCEPT", "SID_DECLINE", "SID_CLOSE", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeskUuiPopupParam param;
        param._yesSid = c.yesSid;
        param._noSid = c.noSid;
        param._cancelSid = c.cancelSid;
        ObjectRef<TeskUuiPopup> yesNo = popups.ShowYesNoPopup(param);
        ObjectRef<TeskUuiPopup> wait = popups.ShowWaitPopup(param);
        // The first case expects the literal "Yes"; the second expects whatever SID_ACCEPT
        // translates to, so the test does not depend on the wording in the table.
        const std::string yes = c.yes ? c.yes : TeskLang::Translate(c.yesSid);
        const std::string no = c.no ? c.no : TeskLang::Translate(c.noSid);
        const std::string cancel = c.cancel ? c.cancel : TeskLang::Translate(c.cancelSid);
        // Keeps the comparison below from passing merely because the label and the translation are
        // both empty.
        EXPECT_FALSE(yes.empty());
        EXPECT_EQ(driver.GetText(Content("PopupYesNo", "YesBt/Text")), yes);
        EXPECT_EQ(driver.GetText(Content("PopupYesNo", "NoBt/Text")), no);
        EXPECT_EQ(driver.GetText(Content("PopupWait", "CancelBt/Text")), cancel);
        // Both cases use the same object names, so these popups have to go before the next case
        // looks up its labels by path.
        PopupManager::DestroyPopup(yesNo);
        PopupManager::DestroyPopup(wait);
        headless.Step();
    }
    popups.ShowOkPopup("t", "d");
    EXPECT_EQ(driver.GetText(Content("PopupOk", "OkBt/Text")), "OK");
    // A template holds only the buttons it needs.
    EXPECT_EQ(engine.FindObject(Content("PopupOk", "CancelBt")), nullptr);
}

TEST_F(PopupTest, DestroyingAPopupGivesNoAnswerAndClearsTheReference) {
    ObjectRef<TeskUuiPopup> popup =
        popups.ShowWaitPopup("Waiting", "Waiting...", Recorder(), std::any(int32_t{7}));
    headless.Step();
    PopupManager::DestroyPopup(popup);
    // The handle is cleared by the call itself, with no step in between.
    EXPECT_FALSE(popup);
    PopupManager::DestroyPopup(popup);  // nothing left: does nothing
    headless.Step();
    EXPECT_EQ(engine.FindObject("Canvas/PopupWait"), nullptr);
    EXPECT_TRUE(answers.empty());
}

TEST_F(PopupTest, AWaitPopupsCancelButtonCanBeDisabled) {
    TeskUuiPopup* popup = popups.ShowWaitPopup("Waiting", "Waiting...", Recorder());
    headless.Step();
    Button* cancel = popup->GetCancelBt();
    ASSERT_NE(cancel, nullptr);
    auto* highlight = cancel->GetComponent<TeskUuiBtHighlight>();
    ASSERT_NE(highlight, nullptr);
    highlight->SetInteractable(false);
    // Click returns true even for the disabled button, so its result says nothing about the
    // handler; the empty answers list is the real check.
    EXPECT_TRUE(driver.Click(Content("PopupWait", "CancelBt")));
    EXPECT_TRUE(answers.empty());
    // The highlight sits on the button but colours the label below it, so the colour is read from
    // the child text.
    EXPECT_EQ(engine.FindObject(Content("PopupWait", "CancelBt/Text"))->GetComponent<Text>()->GetColor(),
              highlight->GetDisableClr());
    highlight->SetInteractable(true);
    EXPECT_TRUE(driver.Click(Content("PopupWait", "CancelBt")));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].select, TeskSelect::Cancel);
}

TEST_F(PopupTest, AWaitPopupBlinksAndAHidingPopupCoversTheScene) {
    TeskUuiPopupParam param;
    param._desc = "Waiting...";
    param._isDescBlink = true;
    param._isHideBg = true;
    popups.ShowWaitPopup(param);
    Text* desc = engine.FindObject(Content("PopupWait", "DescTxt"))->GetComponent<Text>();
    // The alpha rises with the game time for a second, then falls.
    for (int i = 0; i < 6; ++i) {
        headless.Step(0.375f);
        // The fixture has already run a step, so the expected value is worked out from the
        // engine's clock and not from the number of passes.
        const double t = engine.GetTime().GetTime();
        // A triangle wave with a period of two seconds: at 1.125 s the alpha is 2 - 1.125 = 0.875,
        // and at 2.25 s it is rising again at 0.25. The last branch holds up to 3 s, which is
        // enough for six steps of 0.375 s.
        const double expected = t <= 1.0 ? t : t <= 2.0 ? 2.0 - t : t - 2.0;
        EXPECT_NEAR(desc->GetAlpha(), expected, 1e-4) << "at " << t;
    }
    EXPECT_EQ(engine.FindObject("Canvas/PopupWait")->GetComponent<Image>()->GetColor(), Color::Black());

    popups.ShowOkPopup("t", "d");
    // Without _isHideBg the cover lets the scene show through: 100 / 255 is an alpha of about
    // 0.39, against the opaque black above.
    EXPECT_NEAR(engine.FindObject("Canvas/PopupOk")->GetComponent<Image>()->GetAlpha(), 100.0f / 255.0f,
                1e-6f);
    // Blinking has to be asked for: a popup shown without _isDescBlink has no blinking component
    // on its text.
    EXPECT_FALSE(engine.FindObject(Content("PopupOk", "DescTxt"))->GetComponent<PingPongColorText>());
}

TEST_F(PopupTest, APopupCoversTheSceneAndTakesTheFocus) {
    GameObject& sceneButton = Build(R"({"name": "PlayBt", "components": [{"type": "RectTransform",
        "sizeDelta": [100, 100], "anchoredPosition": [-700, 0]}, {"type": "Image"}, {"type": "Button"}]})",
                                    &canvas);
    int presses = 0;
    sceneButton.GetComponent<Button>()->OnClick().Add([&] { ++presses; });
    headless.Step();
    ASSERT_TRUE(driver.Click("Canvas/PlayBt"));
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), &sceneButton);
    popups.ShowOkPopup("Error", "Something failed");
    // The selection is dropped as soon as the popup is shown, before another frame runs.
    EXPECT_EQ(Events().GetCurrentSelectedGameObject(), nullptr);
    headless.Step();
    // A covered button makes Click return false, unlike a disabled one, where it returns true and
    // no handler runs.
    EXPECT_FALSE(driver.Click("Canvas/PlayBt"));
    EXPECT_EQ(presses, 1);
}

TEST_F(PopupTest, AFailingHandlerStillRemovesThePopup) {
    popups.ShowOkPopup("t", "d",
                       [](TeskSelect, const std::any&) { throw std::runtime_error("handler failed"); });
    headless.Step();
    EXPECT_TRUE(driver.Click(Content("PopupOk", "OkBt")));
    EXPECT_EQ(engine.FindObject("Canvas/PopupOk"), nullptr);
    // The exception does not come out of Click; it arrives here as the single reported error,
    // after the popup has already gone.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler failed"), std::string::npos);
}

}  // namespace
