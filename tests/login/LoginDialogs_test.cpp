// The login dialogs on the canvas's panel stack, the captcha panel on touch
// platforms and the name dialog's place in front.
#include "LoginFixture.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/panel/PanelStack.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiBlockScreen.h"

using namespace platform;

namespace {

class LoginDialogsTest : public LoginFixture {
protected:
    size_t SiblingIndex(const GameObject& object) {
        const GameObject* parent = object.GetParent();
        for (size_t i = 0; parent && i < parent->GetChildCount(); ++i) {
            if (&parent->GetChild(i) == &object) return i;
        }
        ADD_FAILURE() << object.GetName() << " has no parent";
        return 0;
    }
};

TEST_F(LoginDialogsTest, TheBackKeyDoesWhatTheTopDialogsCancelDoes) {
    // The terms: cancelling them leaves the application.
    isTermsAccepted = false;
    StartClient();
    ASSERT_TRUE(WaitShown("Canvas/PolicyDlg/Dialog"));
    EXPECT_EQ(Scene().GetPanelStack()->GetDepth(), 1u);
    Ui().PressKey(KeyCode::Escape);
    EXPECT_TRUE(PumpUntil([&] { return exited; }));
    StopClient();

    // Sign-up: the dialog closes, the login panel stays.
    exited = false;
    isTermsAccepted = true;
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    OpenSignUp();
    EXPECT_EQ(Scene().GetPanelStack()->GetTop(), Scene().GetSignUpDlg().GetGameObject());
    Ui().PressKey(KeyCode::Escape);
    EXPECT_FALSE(Ui().IsShown("Canvas/SignUpDlg/Dialog"));
    EXPECT_TRUE(Ui().IsShown("Canvas/LoginPanel"));
    EXPECT_EQ(Scene().GetPanelStack()->GetDepth(), 0u);
    // With no dialog open the key does nothing here.
    Ui().PressKey(KeyCode::Escape);
    app->Step();
    EXPECT_FALSE(exited);
    EXPECT_TRUE(Ui().IsShown("Canvas/LoginPanel"));

    // The name dialog: back logs out, as its Cancel does.
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("back.key@example.com"));
    ASSERT_NE(M()._loginData._userId, 0u);
    Ui().PressKey(KeyCode::Escape);
    EXPECT_FALSE(Ui().IsShown("Canvas/EnterNameDlg/Dialog"));
    EXPECT_TRUE(PumpUntil([&] { return M()._loginData._userId == 0; }));
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(LoginDialogsTest, OnTouchPlatformsTheCaptchaPanelRisesWhileItsFieldHasTheFocus) {
    struct Case {
        RuntimePlatform platform;
        bool rises;
    };
    for (const Case& c : {Case{RuntimePlatform::Android, true}, Case{RuntimePlatform::LinuxPlayer, false}}) {
        StartClient(c.platform);
        ASSERT_TRUE(WaitLoginPanel());
        ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GuestLoginBt"));
        ASSERT_TRUE(WaitShown("Canvas/GuestConfirmDlg/Dialog"));
        auto* panel = Ui().Find("Canvas/GuestConfirmDlg/Dialog/CaptchaPanel")->GetComponent<RectTransform>();
        auto* input =
            Ui().Find("Canvas/GuestConfirmDlg/Dialog/CaptchaPanel/Input")->GetComponent<RectTransform>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(input, nullptr);
        app->Step();
        const Vector2 attached = panel->GetAnchoredPosition();
        const Vector2 inputAt = input->GetAnchoredPosition();
        ASSERT_NE(attached.y, 0.0f) << "the layout places the panel below the dialog's middle";

        ASSERT_TRUE(Ui().Click("Canvas/GuestConfirmDlg/Dialog/CaptchaPanel/Input"));
        app->Step();
        app->Step();
        // The layout keeps the panel's slot; what it shows sits at (x, 0).
        EXPECT_EQ(panel->GetAnchoredPosition().y, attached.y);
        const float shownY = panel->GetAnchoredPosition().y + (input->GetAnchoredPosition().y - inputAt.y);
        EXPECT_EQ(input->GetAnchoredPosition().x, inputAt.x);
        if (c.rises) {
            EXPECT_EQ(shownY, 0.0f);
        } else {
            EXPECT_EQ(shownY, attached.y);
        }
        // A tap beside the field takes the focus away: back in its place.
        Ui().TapAt({5.0f, 5.0f});
        app->Step();
        ASSERT_FALSE(Scene().GetGuestConfirmDlg()._captchaPanel.GetInput()->IsFocused());
        EXPECT_EQ(input->GetAnchoredPosition().y, inputAt.y);
        EXPECT_EQ(panel->GetAnchoredPosition().y, attached.y);
        EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
        StopClient();
    }
}

TEST_F(LoginDialogsTest, TheNameDialogComesInFrontAndTheBlockScreenStillCoversIt) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("in.front@example.com"));
    GameObject* dialog = Scene().GetEnterNameDlg().GetGameObject();
    ASSERT_NE(dialog, nullptr);
    GameObject* canvas = dialog->GetParent();
    EXPECT_EQ(SiblingIndex(*dialog), canvas->GetChildCount() - 1);

    // A refused name's popup comes over it.
    EnterName("ABCDEFGHIJKLMNOPQ");
    ASSERT_TRUE(WaitShown(kPopupDesc));
    EXPECT_GT(SiblingIndex(*Ui().Find("Canvas/PopupOk")), SiblingIndex(*dialog));
    ASSERT_TRUE(Ui().Click(kPopupOk));
    Scene().GetEnterNameDlg()._nameInput->SetText("");

    // While the name is on its way the block screen covers the dialog.
    EnterName("Frontman");
    TeskUuiBlockScreen* block = PopupManager::Instance()->GetBlockScreen();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->IsShown());
    EXPECT_GT(SiblingIndex(block->GetGameObject()), SiblingIndex(*dialog));
    EXPECT_TRUE(WaitScene(TCScene::Home));
}

}  // namespace
