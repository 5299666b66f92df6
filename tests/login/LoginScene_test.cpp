/*
 * Plays the login scene as a player would, from the first start to the home scene, and checks what
 * the player sees, what the client holds and what is left on disk. Most tests start a client, act
 * through the UI driver and wait for a popup, a dialog or a scene. Tests about returning players
 * stop and start the client: with the data folder kept, the stored login is used; with the folder
 * removed, the client is new while the servers still know the account. What has to be arranged on
 * the server, such as a ban or the mail with a reset code, goes through the admin calls.
 */
#include "LoginFixture.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"

using namespace platform;

namespace {

class LoginSceneTest : public LoginFixture {};

TEST_F(LoginSceneTest, FirstStartAsksForTheTermsBeforeAnyLoginAndRemembersTheAnswer) {
    // Must be set before StartClient, which otherwise stores an accepted policy version.
    isTermsAccepted = false;
    StartClient();
    ASSERT_TRUE(WaitShown("Canvas/PolicyDlg/Dialog")) << Ui().GetLastError();
    EXPECT_EQ(Ui().GetText("Canvas/PolicyDlg/Dialog/Title"), Tr("SID_TERMS_POLICY"));
    // The login panel is already shown underneath the terms, so its being shown doesn't mean it
    // can be used. That is why WaitLoginPanel also asks for IsSettled.
    EXPECT_TRUE(Ui().IsShown("Canvas/LoginPanel"));
    ASSERT_TRUE(Ui().Click("Canvas/PolicyDlg/Dialog/Buttons/AcceptBt")) << Ui().GetLastError();
    ASSERT_TRUE(WaitLoginPanel());
    EXPECT_FALSE(Ui().IsShown("Canvas/PolicyDlg/Dialog"));
    EXPECT_EQ(TeskPref::GetInt("policyVer", 0), M()._policyVer);
    EXPECT_FALSE(Ui().IsShown("Canvas/OfflinePanel"));
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(LoginSceneTest, CancellingTheTermsLeavesTheApplication) {
    isTermsAccepted = false;
    StartClient();
    ASSERT_TRUE(WaitShown("Canvas/PolicyDlg/Dialog"));
    ASSERT_TRUE(Ui().Click("Canvas/PolicyDlg/Dialog/Buttons/CancelBt"));

    EXPECT_TRUE(PumpUntil([&] { return exited; }));
}

TEST_F(LoginSceneTest, SignUpWithTheCaptchaStoresTheLoginAtOnceThenTheNameDialogLeadsHome) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("new.player@example.com"));
    // Stored on disk before any scene change, protected.
    const std::string pref = TestTempDir::ReadText(PrefPath());
    // The entry's name is found in the file, which proves that the login was written. The token's
    // own value must not appear in readable form.
    EXPECT_NE(pref.find("userId"), std::string::npos) << pref;
    EXPECT_EQ(pref.find(M()._loginData._loginToken), std::string::npos);

    EnterName("ABCDEFGHIJKLMNOPQ");  // 17 characters
    const std::string tooLong = TeskLang::Translate(TeskSid::NameTooLong);
    // TakePopup returns an empty string when no popup comes. With an empty translation the
    // comparison below would then pass without any popup.
    ASSERT_FALSE(tooLong.empty());
    EXPECT_EQ(TakePopup(), tooLong);
    EXPECT_TRUE(Ui().IsShown("Canvas/EnterNameDlg/Dialog"));
    ASSERT_TRUE(Ui().Click("Canvas/EnterNameDlg/Dialog/NameInput"));
    Scene().GetEnterNameDlg()._nameInput->SetText("");
    // The spaces around the name are dropped on the way: the player ends up as "Somchai".
    EnterName("  Somchai  ");
    ASSERT_TRUE(WaitScene(TCScene::Home));
    EXPECT_EQ(M()._playerData._name, "Somchai");
    EXPECT_TRUE(M()._setNameTrackArr.empty());
    ASSERT_TRUE(PumpUntil([&] { return Ui().Find("Canvas/HomeUI/WelcomeTxt") != nullptr; }));
    EXPECT_TRUE(engineErrors.empty()) << engineErrors.front();
}

TEST_F(LoginSceneTest, ANameTakenByAnotherPlayerIsRefusedAndTheDialogStays) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("first@example.com"));
    EnterName("Kanya");
    ASSERT_TRUE(WaitScene(TCScene::Home));
    StopClient();

    // Another device id and an empty data folder make this a second player's machine. The servers
    // keep running, so the name "Kanya" is still taken.
    clientOptions.deviceId = "second-device";
    std::filesystem::remove_all(PersistDir());
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("second@example.com"));
    // Differs from the taken name only in the case of its first letter, so the refusal shows that
    // names are compared without regard to case.
    EnterName("kanya");
    const std::string text = TakePopup();
    EXPECT_FALSE(text.empty());
    // The player has to be told something more exact than the general error text.
    EXPECT_NE(text, Tr("SID_ERROR"));
    EXPECT_TRUE(Ui().IsShown("Canvas/EnterNameDlg/Dialog"));
    EXPECT_EQ(M()._curScene, TCScene::Login);
}

TEST_F(LoginSceneTest, AWrongCaptchaIsRefusedByTheServer) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    OpenSignUp();
    std::string wrong = Captcha();
    // Swaps in a second wrong code for the rare case that the captcha really is "ZZZZZ", so the
    // code sent is wrong every time.
    wrong = wrong == "ZZZZZ" ? "YYYYY" : "ZZZZZ";
    SignUp("captcha@example.com", "secret12", wrong);
    EXPECT_EQ(TakePopup(), Tr("SID_CAPTCHA_WRONG"));
    EXPECT_EQ(M()._curScene, TCScene::Login);
}

TEST_F(LoginSceneTest, SignUpChecksItsFieldsInOrderBeforeAsking) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    OpenSignUp();
    // Only the address is filled in. The passwords and the captcha are still empty, so the popup
    // shows which check comes first. Each following step mends just the field complained about,
    // which makes the next check the first to fail: address, then confirmation, then captcha.
    ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/EmailInput", "not-an-email"));
    ASSERT_TRUE(Ui().Click("Canvas/SignUpDlg/Dialog/Buttons/OkBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_EMAIL_INV_DESC"));
    Scene().GetSignUpDlg()._emailInput->SetText("ok@example.com");
    ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/PwInput", "secret12"));
    ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/ConfirmPwInput", "secret13"));
    ASSERT_TRUE(Ui().Click("Canvas/SignUpDlg/Dialog/Buttons/OkBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_CONFIRM_PW_INV_DESC"));
    Scene().GetSignUpDlg()._confirmPwInput->SetText("secret12");
    ASSERT_TRUE(Ui().Click("Canvas/SignUpDlg/Dialog/Buttons/OkBt"));
    // The captcha field was never filled, and an empty one gets the same text as a wrong one.
    EXPECT_EQ(TakePopup(), Tr("SID_CAPTCHA_WRONG"));
    EXPECT_TRUE(Ui().IsShown("Canvas/SignUpDlg/Dialog"));
}

TEST_F(LoginSceneTest, EmailLoginRefusesABadAddressAndAWrongPassword) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("known@example.com"));
    EnterName("Malee");
    ASSERT_TRUE(WaitScene(TCScene::Home));
    StopClient();
    // Without this the next start would log in by the stored token and never stop at the login
    // panel.
    std::filesystem::remove_all(PersistDir());

    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    // Pressed with both fields empty: a missing address gets the same message as a malformed one.
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/LoginBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_EMAIL_INV_DESC"));
    ASSERT_TRUE(Ui().Type("Canvas/LoginPanel/EmailInput", "known@example.com"));
    ASSERT_TRUE(Ui().Type("Canvas/LoginPanel/PwInput", "wrong12"));
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/LoginBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_EMAIL_PW_WRONG"));
    EXPECT_FALSE(Ui().IsShown(kPopupTitle));
    EXPECT_EQ(M()._curScene, TCScene::Login);
}

TEST_F(LoginSceneTest, GuestLoginNeedsTheCaptchaAndAsksForAName) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GuestLoginBt"));
    ASSERT_TRUE(WaitShown("Canvas/GuestConfirmDlg/Dialog"));
    EXPECT_TRUE(Scene().GetGuestConfirmDlg()._captchaPanel.HasImage());
    ASSERT_TRUE(Ui().Click("Canvas/GuestConfirmDlg/Dialog/Buttons/OkBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_CAPTCHA_WRONG"));
    // A refused captcha leaves the dialog open, so the player can type the code and press OK again
    // without starting over.
    EXPECT_TRUE(Ui().IsShown("Canvas/GuestConfirmDlg/Dialog"));
    ASSERT_TRUE(Ui().Type("Canvas/GuestConfirmDlg/Dialog/CaptchaPanel/Input", Captcha()));
    ASSERT_TRUE(Ui().Click("Canvas/GuestConfirmDlg/Dialog/Buttons/OkBt"));
    ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
    EXPECT_TRUE(M().IsGuest());
}

TEST_F(LoginSceneTest, BothSignInProvidersLogInThroughTheSimulator) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt"));
    ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
    EXPECT_EQ(M()._loginData._userType, UserType::Gg);
    ASSERT_TRUE(Ui().Click("Canvas/EnterNameDlg/Dialog/Buttons/CancelBt"));  // logs out
    ASSERT_TRUE(PumpUntil([&] { return M()._loginData._userId == 0; }));

    // At once, while the logout is still on its way.
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/FbLoginBt"));
    ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
    EXPECT_EQ(M()._loginData._userType, UserType::Fb);
}

TEST_F(LoginSceneTest, ACancelledSignInShowsTheFailureAndReportsNothing) {
    // These replace the providers' own sign-in. Answering with no token is how a cancelled sign-in
    // looks to the client.
    clientOptions.ggTokenSource = [](auto done) { done(std::nullopt); };
    clientOptions.fbTokenSource = [](auto done) { done(std::nullopt); };
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/FbLoginBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_LOGIN_FAIL"));
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/GgLoginBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_LOGIN_FAIL"));
    EXPECT_TRUE(WaitLoginPanel());
    // The check is made after both popups, when both sign-ins have ended.
    EXPECT_EQ(AdminGet("/admin/reports").find("FbLogin"), std::string::npos);
    EXPECT_EQ(AdminGet("/admin/reports").find("GgLogin"), std::string::npos);
}

TEST_F(LoginSceneTest, TheNextStartLogsInAutomaticallyAndOnlyARefusedTokenIsForgotten) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("again@example.com"));
    EnterName("Preecha");
    ASSERT_TRUE(WaitScene(TCScene::Home));
    StopClient();

    StartClient();
    ASSERT_TRUE(WaitScene(TCScene::Home));
    EXPECT_EQ(M()._playerData._name, "Preecha");
    // Damages the stored login: the token is changed in memory, put into the preferences and saved
    // to disk. The save matters because StartClient clears the preferences in memory and reads the
    // file again.
    M()._loginData._loginToken = "not-the-token";
    M().SaveLoginData();
    TeskPref::Save();
    StopClient();

    StartClient();
    EXPECT_EQ(TakePopup(), Tr("SID_EMAIL_PW_WRONG"));
    // This code marks a token that was refused, the case in which the stored login is removed. The
    // test on a banned account below shows the other side, where the code stays 0 and the login is
    // kept.
    EXPECT_EQ(M()._reLoginErrCode, LoginScene::kReLoginTokenRefused);
    EXPECT_EQ(TestTempDir::ReadText(PrefPath()).find("userId"), std::string::npos);
    EXPECT_TRUE(WaitLoginPanel());
}

TEST_F(LoginSceneTest, AnAutomaticLoginRefusedForAnotherReasonKeepsTheStoredLogin) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("banned@example.com"));
    EnterName("Banned");
    ASSERT_TRUE(WaitScene(TCScene::Home));
    // Taken while the client is alive, since M() is needed for it and the ban is sent after
    // StopClient.
    const uint32_t id = M()._loginData._userId;
    StopClient();
    // The pieces join into a body such as {"userId":7,"days":1}. An empty answer means the call
    // failed, and then the rest of the test would prove nothing.
    ASSERT_FALSE(AdminPost("/admin/ban", R"({"userId":)" + std::to_string(id) + R"(,"days":1})").empty());

    // The web service takes the token; the master refuses the banned account.
    StartClient();
    const std::string text = TakePopup();
    // Searched for rather than compared, so the popup may say more than this text.
    EXPECT_NE(text.find(Tr("SID_LOGIN_BANNED")), std::string::npos) << text;
    EXPECT_EQ(M()._reLoginErrCode, 0);
    // The stored login has to survive the refusal, because the last part of this test logs in with
    // it once the ban is lifted.
    EXPECT_NE(TestTempDir::ReadText(PrefPath()).find("userId"), std::string::npos);
    StopClient();

    // When the ban ends, the next start logs in again without a password.
    ASSERT_FALSE(AdminPost("/admin/ban", R"({"userId":)" + std::to_string(id) + R"(,"lift":1})").empty());
    StartClient();
    ASSERT_TRUE(WaitScene(TCScene::Home));
    EXPECT_EQ(M()._playerData._name, "Banned");
}

TEST_F(LoginSceneTest, PasswordResetSendsACodeAndTheCodeSetsTheNewPassword) {
    StartClient();
    ASSERT_NO_FATAL_FAILURE(SignUpToNameDialog("reset@example.com"));
    EnterName("Reset");
    ASSERT_TRUE(WaitScene(TCScene::Home));
    StopClient();
    // Makes the client forget the login, as a player who needs a reset would be on a new machine.
    std::filesystem::remove_all(PersistDir());

    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/AccountRow/ForgotPassBt"));
    ASSERT_TRUE(WaitShown("Canvas/ResetPassCodeDlg/Dialog"));
    ASSERT_TRUE(Ui().Type("Canvas/ResetPassCodeDlg/Dialog/EmailInput", "reset@example.com"));
    ASSERT_TRUE(Ui().Type("Canvas/ResetPassCodeDlg/Dialog/CaptchaPanel/Input", Captcha()));
    ASSERT_TRUE(Ui().Click("Canvas/ResetPassCodeDlg/Dialog/Buttons/ReqCodeBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_RESET_CODE_SENT"));
    EXPECT_FALSE(Ui().IsShown("Canvas/ResetPassCodeDlg/Dialog"));

    auto outbox = TeskJson::TryParse(AdminGet("/admin/outbox?email=reset@example.com"));
    ASSERT_TRUE(outbox && outbox->is_array() && !outbox->empty())
        << AdminGet("/admin/outbox?email=reset@example.com");
    // The last message in the outbox is the one with the code.
    const std::string message = TeskJson::GetString(outbox->back(), "text");
    std::string code;
    // Looks for a run of exactly six digits. In "1234567" the start at 0 fails because a digit
    // follows, and the start at 1 because a digit stands before it. Writing the bound as i + 6 <=
    // size() also handles a message shorter than six characters, where size() - 6 would wrap
    // round.
    for (size_t i = 0; i + 6 <= message.size() && code.empty(); ++i) {
        if (std::all_of(message.begin() + i, message.begin() + i + 6, ::isdigit) &&
            (i + 6 == message.size() || !::isdigit(message[i + 6])) && (i == 0 || !::isdigit(message[i - 1])))
            code = message.substr(i, 6);
    }
    ASSERT_EQ(code.size(), 6u) << message;

    // The player comes back with the code: the have-code button carries the
    // e-mail, the captcha picture and its text over.
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/AccountRow/ForgotPassBt"));
    ASSERT_TRUE(WaitShown("Canvas/ResetPassCodeDlg/Dialog"));
    EXPECT_EQ(Scene().GetResetPassCodeDlg().GetEmail(), "reset@example.com");  // kept from before
    // The dialog was opened anew, so the code is asked for again instead of reusing the first one.
    ASSERT_TRUE(Ui().Type("Canvas/ResetPassCodeDlg/Dialog/CaptchaPanel/Input", Captcha()));
    ASSERT_TRUE(Ui().Click("Canvas/ResetPassCodeDlg/Dialog/Buttons/HaveCodeBt"));
    ASSERT_TRUE(WaitShown("Canvas/ResetPassSubmitDlg/Dialog"));
    EXPECT_TRUE(Scene().GetResetPassSubmitDlg()._captchaPanel.HasImage());
    // The picture is handed over, not shared: after the change only the submit dialog has one.
    EXPECT_FALSE(Scene().GetResetPassCodeDlg()._captchaPanel.HasImage());
    EXPECT_EQ(Scene().GetResetPassSubmitDlg().GetEmail(), "reset@example.com");
    ASSERT_TRUE(Ui().Type("Canvas/ResetPassSubmitDlg/Dialog/NewPwInput", "newpass1"));
    ASSERT_TRUE(Ui().Type("Canvas/ResetPassSubmitDlg/Dialog/ConfirmPwInput", "newpass1"));
    // Sent without the reset code on purpose. The dialog must ask for it and keep the other
    // fields, since only the code is added before the second try.
    ASSERT_TRUE(Ui().Click("Canvas/ResetPassSubmitDlg/Dialog/Buttons/SubmitBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_PLS_FILL_RESET_CODE"));
    ASSERT_TRUE(Ui().Type("Canvas/ResetPassSubmitDlg/Dialog/ResetCodeInput", code));
    ASSERT_TRUE(Ui().Click("Canvas/ResetPassSubmitDlg/Dialog/Buttons/SubmitBt"));
    EXPECT_EQ(TakePopup(), Tr("SID_RESET_PASS_SUCCESS"));

    // The login with the new password proves that the server really changed it, beyond the success
    // message.
    ASSERT_TRUE(Ui().Type("Canvas/LoginPanel/EmailInput", "reset@example.com"));
    ASSERT_TRUE(Ui().Type("Canvas/LoginPanel/PwInput", "newpass1"));
    ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/LoginBt"));
    ASSERT_TRUE(WaitScene(TCScene::Home));
}

TEST_F(LoginSceneTest, TheLanguageSwitchAsksThenReloadsTheSceneInThai) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    // This pointer belongs to the scene that the Yes answer replaces, so it must not be used after
    // that click.
    Dropdown* dd = Ui().Find("Canvas/Footer/LangDd")->GetComponent<Dropdown>();
    dd->SetValue(0);  // the current language: no question
    app->Step();
    EXPECT_FALSE(Ui().IsShown("Canvas/PopupYesNo"));
    dd->SetValue(1);
    ASSERT_TRUE(WaitShown("Canvas/PopupYesNo/Dialog/ContentPanel/NoBt"));
    ASSERT_TRUE(Ui().Click("Canvas/PopupYesNo/Dialog/ContentPanel/NoBt"));
    // Answering No puts the list back to the language in use. The next SetValue(1) is therefore a
    // real change and asks again.
    EXPECT_EQ(dd->GetValue(), 0);
    dd->SetValue(1);
    ASSERT_TRUE(WaitShown("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt"));
    ASSERT_TRUE(Ui().Click("Canvas/PopupYesNo/Dialog/ContentPanel/YesBt"));
    ASSERT_TRUE(WaitLoginPanel());
    EXPECT_EQ(M()._settingsData._lang, "th");
    // The Thai table is loaded and the rebuilt scene shows it.
    auto table = [](const char* lang) {
        auto node = TeskJson::TryParse(TestTempDir::ReadText(std::filesystem::path(THAICHESS_RESOURCES_DIR) /
                                                             "Lang" / (std::string(lang) + ".json")));
        return node ? TeskJson::GetString(*node, "SID_LOGIN") : std::string();
    };
    const std::string thai = table("th");
    ASSERT_FALSE(thai.empty());
    // If both languages had the same text, the last check could not tell whether the switch had
    // happened.
    ASSERT_NE(thai, table("en"));
    EXPECT_EQ(Ui().GetText("Canvas/LoginPanel/LoginBt/Text"), thai);
}

TEST_F(LoginSceneTest, ACaptchaPictureOver1024PixelsIsRefusedLikeAMissingOne) {
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    auto png = [](uint32_t w, uint32_t h) {
        // The length is given because the literal holds zero bytes, at which a plain C string
        // would end. The 16 bytes are the 8 of the PNG signature, 4 for the header chunk's length
        // of 13, and the 4 letters of its name.
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Width and height follow with the highest byte first, as PNG stores them: 1025 becomes 00
        // 00 04 01.
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
        // Filler without any pixel data. The pictures within the limit are still accepted, so
        // DecodeCaptcha decides by the size in the header here.
        bytes.append(16, '\0');
        return bytes;
    };
    EXPECT_NE(Scene().DecodeCaptcha(png(160, 60)), nullptr);
    // The limit itself is allowed, and each side is held to it separately: 1025 by 60 fails on the
    // width, 60 by 4000 on the height.
    EXPECT_NE(Scene().DecodeCaptcha(png(1024, 1024)), nullptr);
    EXPECT_EQ(Scene().DecodeCaptcha(png(1025, 60)), nullptr);
    EXPECT_EQ(Scene().DecodeCaptcha(png(60, 4000)), nullptr);
    EXPECT_EQ(Scene().DecodeCaptcha("not a picture"), nullptr);
    // Hands the oversized picture to the scene as if the server had sent it. The player gets the
    // connection failure, and the guest dialog doesn't open without its picture.
    Scene().OnCaptchaImg(TCAccessType::Guest, png(2048, 2048));
    EXPECT_EQ(TakePopup(), Tr("SID_CONNECT_FAIL"));
    EXPECT_FALSE(Ui().IsShown("Canvas/GuestConfirmDlg/Dialog"));
}

TEST_F(LoginSceneTest, ABetaServerGivesAnIosClientOnlyTheTwoLocalGames) {
    isTermsAccepted = false;  // offline mode asks for no terms either
    JsonNode settings = JsonNode::object();
    settings["isBeta"] = 1;
    // Replaces the servers that SetUp started, so that the setting is there from their start. It
    // has to precede StartClient, because the new servers have new ports and config is rebuilt
    // with them.
    StartServer(settings);
    StartClient(RuntimePlatform::IPhonePlayer);
    ASSERT_TRUE(WaitShown("Canvas/OfflinePanel/PlayWithAIBt"));
    EXPECT_TRUE(M()._isOfflineMode);
    EXPECT_TRUE(Ui().IsShown("Canvas/OfflinePanel/PlayLocalBt"));
    EXPECT_FALSE(Ui().IsShown("Canvas/LoginPanel"));
    EXPECT_FALSE(Ui().IsShown("Canvas/PolicyDlg/Dialog"));
    // Offline mode works without any connection to the master server.
    EXPECT_FALSE(M().GetMasterClient());
    ASSERT_TRUE(Ui().Click("Canvas/OfflinePanel/PlayLocalBt"));
    EXPECT_EQ(M()._playMode, ThaiChessPlayMode::Local);
    EXPECT_TRUE(WaitScene(TCScene::Play));
}

TEST_F(LoginSceneTest, ABetaServerStillGivesADesktopClientTheLogin) {
    JsonNode settings = JsonNode::object();
    settings["isBeta"] = 1;
    StartServer(settings);
    // The same setting with the default desktop platform: the beta flag alone doesn't lead to
    // offline mode.
    StartClient();
    ASSERT_TRUE(WaitLoginPanel());
    EXPECT_FALSE(M()._isOfflineMode);
    EXPECT_FALSE(Ui().IsShown("Canvas/OfflinePanel"));
}

// Embedded servers that cannot start (their data folder is a file).
class FailingServers : public IEmbeddedServers {
public:
    std::optional<Started> Start(const StartRequest&) override {
        ++starts;
        return std::nullopt;
    }
    bool IsRunning() const override { return false; }
    void Stop() override {}
    // Counts the calls, so the test can tell that the client tried the embedded servers, and how
    // often.
    int starts = 0;
};

TEST_F(LoginSceneTest, NoWebServiceAndNoEmbeddedServersEndInTheConnectFailurePopupWhoseOkLeaves) {
    // config still holds the address of the stopped servers, so the client asks a port where
    // nobody answers. The reset pointer is fine for TearDown, which tests it before use.
    server->Stop();
    server.reset();
    // The test keeps its own share of the object, to read the count after the client has been
    // given it.
    auto servers = std::make_shared<FailingServers>();
    clientOptions.embeddedServers = servers;
    StartClient();
    EXPECT_EQ(TakePopup(), Tr("SID_CONNECT_FAIL"));
    // One attempt only: after the failed start the client shows the popup instead of trying again.
    EXPECT_EQ(servers->starts, 1);
    // TakePopup has pressed OK, and that is what makes the application leave.
    EXPECT_TRUE(PumpUntil([&] { return exited; }));
    EXPECT_FALSE(LoginScene::Instance()->IsSettled());
}

}  // namespace
