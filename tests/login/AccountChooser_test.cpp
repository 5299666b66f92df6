// The desktop's account chooser for the simulated sign-in providers
// ("signInOutcome" "choose"), against the real identity-provider simulator.
#include "LoginFixture.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

namespace {

class AccountChooserTest : public LoginFixture {
protected:
    static constexpr const char* kChooser = "Canvas/AccountChooserDlg/Dialog";
    // The accounts' rows are named by their `sub`, so this prefix plus a `sub` is the path of a
    // row.
    static constexpr const char* kRows = "Canvas/AccountChooserDlg/Dialog/Accounts/Viewport/Content/";

    void SetUp() override {
        LoginFixture::SetUp();
        // This has to come after LoginFixture::SetUp, whose StartServer replaces config with a new
        // object, and before StartClient, which writes config to the client's AppConfig.json.
        config["signInOutcome"] = "choose";
    }

    // Signs in with the provider's button, picks `sub` in the chooser and
    // returns the account's user id once the name dialog is up.
    uint32_t SignInAs(const char* button, const std::string& sub) {
        // A function that returns a value can't use the fatal ASSERT macros, so a failed step here
        // is recorded and the rest still runs. The callers therefore check the returned id as
        // well.
        EXPECT_TRUE(Ui().Click(button)) << Ui().GetLastError();
        EXPECT_TRUE(WaitShown(std::string(kRows) + sub)) << sub;
        EXPECT_TRUE(Ui().Click(std::string(kRows) + sub)) << Ui().GetLastError();
        EXPECT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
        // Read before Cancel, because the logout sets the id back to 0.
        const uint32_t userId = M()._loginData._userId;
        EXPECT_TRUE(Ui().Click("Canvas/EnterNameDlg/Dialog/Buttons/CancelBt"));  // logs out
        // Waiting for the id to reach 0 keeps the next sign-in from reading this account's id as
        // its own.
        EXPECT_TRUE(PumpUntil([&] { return M()._loginData._userId == 0; }));
        return userId;
    }
};

TEST_F(AccountChooserTest, ListsTheSimulatorsAccountsAndSignsInTheChosenOne) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt"));
    ASSERT_TRUE(WaitShown(kChooser));
    EXPECT_EQ(Ui().GetText(std::string(kChooser) + "/Title"), Tr("SID_SIM_CHOOSE_ACCOUNT"));
    EXPECT_EQ(Ui().GetText(std::string(kChooser) + "/ProviderTxt"), Tr("SID_SIM_PROVIDER_GG"));
    // Nothing covers the chooser while the player picks.
    EXPECT_TRUE(Scene().IsSettled());
    const auto& accounts = Scene().GetAccountChooserDlg().GetAccounts();
    // The size is asserted first, since the loop below would pass without a single check on an
    // empty list.
    ASSERT_EQ(accounts.size(), 3u);
    for (const SimAccount& account : accounts) {
        const std::string row = std::string(kRows) + account.sub;
        EXPECT_EQ(Ui().GetText(row + "/NameTxt"), account.name);
        EXPECT_EQ(Ui().GetText(row + "/EmailTxt"), account.email);
        EXPECT_EQ(Ui().GetText(row + "/Badge/InitialTxt"), account.name.substr(0, 1));
        // The row fits the list: nothing of its badge is cut off.
        const auto shown = Ui().GetScreenRect(row + "/Badge");
        ASSERT_TRUE(shown) << row;
        // GetScreenRect of the driver gives the part that is shown, while the RectTransform gives
        // the whole badge. Equal x and width mean that nothing is clipped at the sides.
        const Rect whole = Ui().Find(row + "/Badge")->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_FLOAT_EQ(shown->width, whole.width) << row;
        EXPECT_FLOAT_EQ(shown->x, whole.x) << row;
    }
    ASSERT_TRUE(Ui().Click(std::string(kRows) + "sim-1002"));
    ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
    EXPECT_FALSE(Ui().IsShown(kChooser));
    EXPECT_EQ(M()._loginData._userType, UserType::Gg);
    // Kept as the reference for the checks below: sim-1003 must give another id, and sim-1002 the
    // same one again.
    const uint32_t malee = M()._loginData._userId;
    ASSERT_TRUE(Ui().Click("Canvas/EnterNameDlg/Dialog/Buttons/CancelBt"));
    ASSERT_TRUE(PumpUntil([&] { return M()._loginData._userId == 0; }));

    // Another account is another player; the same one comes back.
    const uint32_t niran = SignInAs("Canvas/LoginPanel/GgLoginBt", "sim-1003");
    EXPECT_NE(niran, 0u);
    EXPECT_NE(niran, malee);
    EXPECT_EQ(SignInAs("Canvas/LoginPanel/GgLoginBt", "sim-1002"), malee);
    // Facebook's accounts are its own.
    const uint32_t fbMalee = SignInAs("Canvas/LoginPanel/FbLoginBt", "sim-1002");
    EXPECT_NE(fbMalee, 0u);
    EXPECT_NE(fbMalee, malee);
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(AccountChooserTest, CancelOrTheBackKeyEndsTheSignInAsCancelledAndReportsNothing) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    struct Case {
        const char* button;
        const char* provider;
        bool isBackKey;
    };
    // Each provider is cancelled once by the button and once by the back key, in alternating
    // order. All four rounds run in one client, so each round also shows that the round before
    // left nothing open or pending.
    for (const Case& c : {Case{"Canvas/LoginPanel/GgLoginBt", "SID_SIM_PROVIDER_GG", false},
                          Case{"Canvas/LoginPanel/FbLoginBt", "SID_SIM_PROVIDER_FB", true},
                          Case{"Canvas/LoginPanel/GgLoginBt", "SID_SIM_PROVIDER_GG", true},
                          Case{"Canvas/LoginPanel/FbLoginBt", "SID_SIM_PROVIDER_FB", false}}) {
        ASSERT_TRUE(Ui().Click(c.button)) << c.button;
        ASSERT_TRUE(WaitShown(kChooser)) << c.button;
        EXPECT_EQ(Ui().GetText(std::string(kChooser) + "/ProviderTxt"), Tr(c.provider));
        if (c.isBackKey) {
            Ui().PressKey(KeyCode::Escape);
        } else {
            ASSERT_TRUE(Ui().Click(std::string(kChooser) + "/Buttons/CancelBt"));
        }
        // TakePopup also closes the popup, which would otherwise cover the login panel for the
        // next round.
        EXPECT_EQ(TakePopup(), Tr("SID_LOGIN_FAIL")) << c.button << " back key " << c.isBackKey;
        EXPECT_FALSE(Ui().IsShown(kChooser));
        EXPECT_FALSE(Scene().GetAccountChooserDlg().IsOpen());
        // One sign-in at a time: the cancelled one has ended, so the next
        // press starts a new one.
        ASSERT_TRUE(WaitLoginPanel());
    }
    EXPECT_EQ(M()._loginData._userId, 0u);
    const std::string reports = AdminGet("/admin/reports");
    // A cancelled sign-in is the player's choice and not an error, so neither provider's name may
    // turn up in the reports the server has collected.
    EXPECT_EQ(reports.find("GgLogin"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("FbLogin"), std::string::npos) << reports;
}

TEST_F(AccountChooserTest, ASceneThatEndsWithTheChooserOpenCancelsTheSignIn) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt"));
    ASSERT_TRUE(WaitShown(kChooser));
    GgLoginManager* gg = M().GetGgLoginMgr();
    // Checked before the scene change, so that the wait below sees a sign-in end which was really
    // running.
    ASSERT_TRUE(gg->IsProcessLogin());
    M().LoadScene(TCScene::Login);
    // The instance is tested first because Scene() dereferences it, and there may be none while
    // one scene replaces the other. The sign-in manager comes from ClientManager, so gg is used
    // across the change of scene.
    ASSERT_TRUE(
        PumpUntil([&] { return LoginScene::Instance() && Scene().IsSettled() && !gg->IsProcessLogin(); }));
    // The new scene's chooser answers the next sign-in.
    ASSERT_TRUE(WaitLoginPanel());
    // The failure of the cancelled sign-in is shown in the new scene, and it has to be closed
    // before the button can be pressed again.
    EXPECT_EQ(TakePopup(), Tr("SID_LOGIN_FAIL"));
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt"));
    ASSERT_TRUE(WaitShown(std::string(kRows) + "sim-1001"));
    ASSERT_TRUE(Ui().Click(std::string(kRows) + "sim-1001"));
    EXPECT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
}

}  // namespace
