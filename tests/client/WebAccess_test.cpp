/*
 * Drives the client against the fixture's fake web service and master server, and checks the
 * requests sent, the login state kept and the events raised. A login first fetches an access key,
 * posts it with the credentials to a login endpoint, and then passes the account id and the key to
 * the master. Results arrive as event texts: login:1: is a success and login:2: an error with its
 * translated message. Work finishes asynchronously, so tests wait for an event or a request before
 * they look at results. Options and config have to be set before StartConnected.
 */
#include "ClientFixture.h"
#include "framework/lang/TeskPref.h"

using namespace platform;

namespace {

using WebAccessTest = ClientFixture;

JsonNode BodyOf(const FakeWebService::Request& request) {
    return TeskJson::Parse(request.body);
}

TEST_F(WebAccessTest, EmailLoginGoesThroughTheAccessKeyToTheMasterLogin) {
    ClientManager& m = StartConnected();
    m.RequestLogin("a@b.co", "secret1");
    // This event comes after the master step, so both the web request and the master message can
    // be read once it has arrived.
    ASSERT_TRUE(WaitEvent("login:1:"));
    auto logins = web.RequestsTo("/Login.php");
    ASSERT_EQ(logins.size(), 1u);
    JsonNode body = BodyOf(logins[0]);
    EXPECT_EQ(body["email"], "a@b.co");
    EXPECT_EQ(body["pw"], "secret1");
    EXPECT_EQ(body["clientId"], "client-1");
    EXPECT_EQ(body["gkey"], "gkey-1");
    EXPECT_EQ(logins[0].contentType, "application/json; charset=UTF-8");
    // The session cookie was handed out before this request, which shows that the client carries
    // cookies from one call to the next.
    EXPECT_EQ(logins[0].cookie, "tc_sid=session-1");
    EXPECT_EQ(m._loginData._userId, 42u);
    EXPECT_EQ(m._loginData._loginToken, "token-42");
    EXPECT_EQ(m._loginData._userType, UserType::App);
    EXPECT_EQ(m._playerData._id, 42u);
    EXPECT_EQ(m._playerData._name, "Somchai");
    ASSERT_TRUE(m._metadataNode);
    EXPECT_EQ((*m._metadataNode)["version"]["item"], "a");

    auto loginReq = master.ReceivedWithId(20);
    ASSERT_EQ(loginReq.size(), 1u);
    TeskByte reader{loginReq[0]};
    // Each read moves the pointer, so the order matters: back to the start, past the leading byte,
    // then the account id and the key.
    reader.ResetPointer();
    reader.ReadByte();
    EXPECT_EQ(reader.ReadUInt(), 42u);
    EXPECT_EQ(reader.ReadUTF8String(), "gkey-1");
}

// One answer of the login endpoint: its body, its HTTP status and the string id whose translation
// the player should see.
struct LoginErrorCase {
    std::string body;
    int status;
    std::string expectedSid;
};

class WebLoginErrorTest : public ClientFixture, public ::testing::WithParamInterface<LoginErrorCase> {};

TEST_P(WebLoginErrorTest, RaisesTheTranslatedError) {
    web.Answer("/Login.php", GetParam().status, GetParam().body);
    ClientManager& m = StartConnected();
    m.RequestLogin("a@b.co", "pw12");
    // Another event comes before the login result, so the result sits at index 1 and two events
    // must be present before it is read.
    ASSERT_TRUE(PumpUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events[1], "login:2:" + TeskLang::Translate(GetParam().expectedSid));
    // A login refused by the web service must stop there and send nothing to the master.
    EXPECT_TRUE(master.ReceivedWithId(20).empty());
}

// Codes 1 to 8 are the known errors, and 99 shows that an unknown code falls back to the general
// one. The last body would be a success on its own, with err 0 and id 5, so only the HTTP status
// 500 makes it fail.
INSTANTIATE_TEST_SUITE_P(Codes, WebLoginErrorTest,
                         ::testing::Values(LoginErrorCase{R"({"err":1})", 200, "SID_ERROR"},
                                           LoginErrorCase{R"({"err":2})", 200, "SID_LOGIN_TOO_FAST"},
                                           LoginErrorCase{R"({"err":3})", 200, "SID_EMAIL_PW_WRONG"},
                                           LoginErrorCase{R"({"err":4})", 200, "SID_EMAIL_USED"},
                                           LoginErrorCase{R"({"err":5})", 200, "SID_EMAIL_INV_DESC"},
                                           LoginErrorCase{R"({"err":6})", 200, "SID_CAPTCHA_WRONG"},
                                           LoginErrorCase{R"({"err":7})", 200, "SID_ATTEMPT_EXCEED"},
                                           LoginErrorCase{R"({"err":8})", 200, "SID_CODE_WRONG"},
                                           LoginErrorCase{R"({"err":99})", 200, "SID_ERROR"},
                                           // A success without an account id is the general error.
                                           LoginErrorCase{R"({"err":0,"id":0})", 200, "SID_ERROR"},
                                           LoginErrorCase{R"({"err":0})", 200, "SID_ERROR"},
                                           LoginErrorCase{"not json", 200, "SID_ERROR"},
                                           LoginErrorCase{R"({"err":0,"id":5})", 500, "SID_ERROR"}));

TEST(WebErrorCodeTest, MapsEveryCodeToItsStringId) {
    // Zero means no error and gives an empty id, while a negative code gets the general error like
    // other unknown ones.
    EXPECT_EQ(WebErrorCodeToStrId(0), "");
    EXPECT_EQ(WebErrorCodeToStrId(3), "SID_EMAIL_PW_WRONG");
    EXPECT_EQ(WebErrorCodeToStrId(-1), "SID_ERROR");
}

TEST_F(WebAccessTest, EveryLoginEndpointCarriesItsFields) {
    // The answer is queued for the main thread instead of being given inside the call, so the
    // token arrives only while the test pumps.
    options.ggTokenSource = [](auto done) {
        TeskMainThread::QueueMain([done] { done(std::string("gg-id-token")); });
    };
    options.fbTokenSource = [](auto done) {
        TeskMainThread::QueueMain([done] { done(std::string("fb-access")); });
    };
    ClientManager& m = StartConnected();

    // The provider sign-in has to finish first, because RequestGgLogin posts the token that the
    // manager already holds.
    m.GetGgLoginMgr()->Login(0.0f);
    ASSERT_TRUE(PumpUntil([&] { return !m.GetGgLoginMgr()->GetIdToken().empty(); }));
    m.RequestGgLogin();
    ASSERT_TRUE(WaitWeb("/GgLogin.php", 1));
    JsonNode gg = BodyOf(web.RequestsTo("/GgLogin.php")[0]);
    EXPECT_EQ(gg["clientType"], 0);
    EXPECT_EQ(gg["idToken"], "gg-id-token");
    EXPECT_EQ(gg["deviceId"], "device-under-test");
    EXPECT_EQ(gg["clientId"], "client-1");
    EXPECT_EQ(gg["gkey"], "gkey-1");
    ASSERT_TRUE(WaitEvent("login:1:"));
    EXPECT_EQ(m._loginData._userType, UserType::Gg);

    events.clear();
    m.GetFbLoginMgr()->Login();
    ASSERT_TRUE(PumpUntil([&] { return !m.GetFbLoginMgr()->GetAccessToken().empty(); }));
    m.RequestFbLogin();
    ASSERT_TRUE(WaitWeb("/FbLogin.php", 1));
    JsonNode fb = BodyOf(web.RequestsTo("/FbLogin.php")[0]);
    EXPECT_EQ(fb["accessToken"], "fb-access");
    EXPECT_EQ(fb["deviceId"], "device-under-test");
    // The second login fetched a key of its own; the key of the first is not used again.
    EXPECT_EQ(fb["gkey"], "gkey-2");
    // No login event is awaited here, so the user type must already be set by the time the request
    // has arrived.
    EXPECT_EQ(m._loginData._userType, UserType::Fb);
}

TEST_F(WebAccessTest, GuestLoginFetchesACaptchaThenPostsTheCode) {
    ClientManager& m = StartConnected();
    m.RequestAccessGuestLogin();
    // The middle number tells which operation the captcha belongs to: 5 for the guest login, 2 for
    // sign-up and 7 for the password reset. The last part reads none when no captcha could be
    // fetched.
    ASSERT_TRUE(WaitEvent("captcha:5:12"));
    m.RequestGuestLogin("AB3CD");
    ASSERT_TRUE(WaitEvent("login:1:"));
    JsonNode body = BodyOf(web.RequestsTo("/GuestLogin.php").at(0));
    // This is the first key handed out, so the code is posted with the key fetched for the captcha
    // and not with a new one.
    EXPECT_EQ(body["gkey"], "gkey-1");
    EXPECT_EQ(body["captchaCode"], "AB3CD");
    EXPECT_EQ(body["deviceId"], "device-under-test");
    EXPECT_EQ(body["clientId"], "client-1");
    EXPECT_TRUE(m.IsGuest());
}

TEST_F(WebAccessTest, SignUpPostsTheAccountWithTheCaptcha) {
    ClientManager& m = StartConnected();
    m.RequestAccessSignUp();
    ASSERT_TRUE(WaitEvent("captcha:2:12"));
    m.RequestWebSignUp("new@b.co", "pass99", "XYZ12");
    ASSERT_TRUE(WaitEvent("login:1:"));
    JsonNode body = BodyOf(web.RequestsTo("/SignUp.php").at(0));
    EXPECT_EQ(body["email"], "new@b.co");
    EXPECT_EQ(body["pw"], "pass99");
    EXPECT_EQ(body["captchaCode"], "XYZ12");
    EXPECT_EQ(body["gkey"], "gkey-1");
    EXPECT_EQ(m._loginData._userType, UserType::App);
}

TEST_F(WebAccessTest, CaptchaWithoutASuccessfulAnswerGivesNone) {
    // Access still succeeds here, so the missing captcha comes from this request alone.
    web.Answer("/Captcha.php", 400, "");
    ClientManager& m = StartConnected();
    m.RequestAccessSignUp();
    EXPECT_TRUE(WaitEvent("captcha:2:none"));
}

TEST_F(WebAccessTest, ResetPasswordRequestsReportTheirAnswer) {
    ClientManager& m = StartConnected();
    m.RequestAccessResetPassCode();
    ASSERT_TRUE(WaitEvent("captcha:7:12"));
    m.RequestResetPassCode("a@b.co", "CODE1");
    // The event passes on the raw answer after a 1. A failed request, as at the end of this test,
    // gives 0 and no text.
    ASSERT_TRUE(WaitEvent(R"(resetcode:1:{"err":0})"));
    JsonNode code = BodyOf(web.RequestsTo("/ResetPassCode.php").at(0));
    EXPECT_EQ(code["lang"], "en");
    EXPECT_EQ(code["email"], "a@b.co");
    EXPECT_EQ(code["gkey"], "gkey-1");
    m.RequestResetPassSubmit("a@b.co", "newpw1", "123456", "CODE1");
    ASSERT_TRUE(WaitEvent(R"(resetsubmit:1:{"err":0})"));
    JsonNode submit = BodyOf(web.RequestsTo("/ResetPassSubmit.php").at(0));
    EXPECT_EQ(submit["resetCode"], "123456");
    // Asking for the code and submitting the new password share one access key.
    EXPECT_EQ(submit["gkey"], "gkey-1");

    web.Answer("/ResetPassSubmit.php", 500, "");
    m.RequestResetPassSubmit("a@b.co", "newpw1", "123456", "CODE1");
    EXPECT_TRUE(WaitEvent("resetsubmit:0:"));
}

TEST_F(WebAccessTest, AccessFailureEndsInTheConnectFailurePopup) {
    web.Answer("/Access.php", 429, "");
    ClientManager& m = StartConnected();
    m.RequestLogin("a@b.co", "pw12");
    ASSERT_TRUE(PumpUntil([&] { return events.size() >= 2; }));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the message may vary.
    EXPECT_EQ(events[1].rfind("popup:SID_FAIL:Could not connect", 0), 0u) << events[1];
    EXPECT_TRUE(web.RequestsTo("/Login.php").empty());
}

TEST_F(WebAccessTest, EmptyAccessKeyFailsThePendingOperationVisibly) {
    // The request succeeds but brings no key. Unlike the 429 answer above, this is reported to the
    // operation that was waiting for the key and not as a connection popup.
    web.Answer("/Access.php", 200, "");
    ClientManager& m = StartConnected();
    m.RequestLogin("a@b.co", "pw12");
    ASSERT_TRUE(WaitEvent("login:2:" + TeskLang::Translate("SID_ERROR")));
    // A second operation on the same client shows that the first failure does not block later
    // ones, and that each fails through its own event.
    m.RequestAccessGuestLogin();
    EXPECT_TRUE(WaitEvent("captcha:5:none"));
    EXPECT_TRUE(web.RequestsTo("/Login.php").empty());
}

TEST_F(WebAccessTest, ReLoginKeepsTheStoredIdAndTokenAndReplacesTheKey) {
    ClientManager& m = StartConnected();
    // Stands in for an earlier login. The id 77 differs from the 42 that a fresh login gives, so
    // an overwritten id would show.
    m._loginData._userId = 77;
    m._loginData._userType = UserType::Guest;
    m._loginData._loginToken = "stored-token";
    m._loginData._gkey = "old-key";
    m.RequestReLogin();
    ASSERT_TRUE(WaitEvent("login:1:"));
    JsonNode body = BodyOf(web.RequestsTo("/ReLogin.php").at(0));
    EXPECT_EQ(body["userId"], 77);
    EXPECT_EQ(body["loginToken"], "stored-token");
    EXPECT_EQ(body["clientId"], "client-1");
    EXPECT_EQ(m._loginData._userId, 77u);
    EXPECT_EQ(m._loginData._loginToken, "stored-token");
    EXPECT_EQ(m._loginData._gkey, "gkey-1");
    TeskByte reader{master.ReceivedWithId(20).at(0)};
    reader.ResetPointer();
    reader.ReadByte();
    EXPECT_EQ(reader.ReadUInt(), 77u);

    events.clear();
    // The stored login can be refused too, and the code then takes the same path to a translated
    // message as in an email login.
    web.Answer("/ReLogin.php", 200, R"({"err":3})");
    m.RequestReLogin();
    EXPECT_TRUE(WaitEvent("login:2:" + TeskLang::Translate("SID_EMAIL_PW_WRONG")));
}

TEST_F(WebAccessTest, AutoLoginNeedsTheSettingAndStoredData) {
    ClientManager& m = StartConnected();
    EXPECT_FALSE(m.AutoLogin(false));  // nothing stored
    m._loginData = LoginData{5, UserType::App, "tok", "key"};
    m.SaveLoginData();
    // Emptying the copy in memory proves that the values checked below were read back from the
    // store.
    m._loginData.Clear();
    EXPECT_TRUE(m.AutoLogin(false));
    EXPECT_EQ(m._loginData._userId, 5u);
    EXPECT_EQ(m._loginData._loginToken, "tok");
    ASSERT_TRUE(WaitWeb("/ReLogin.php", 1));
    m._configNode["isAutoLogin"] = 0;
    EXPECT_FALSE(m.AutoLogin(false));
    // Passing true overrides the switched-off setting, but it still relies on the login data saved
    // above.
    EXPECT_TRUE(m.AutoLogin(true));
}

TEST_F(WebAccessTest, LogoutEndsTheWebSessionBeforeEmptyingTheCookies) {
    ClientManager& m = StartConnected();
    m.RequestLogin("a@b.co", "pw12");
    ASSERT_TRUE(WaitEvent("login:1:"));
    m.SaveLoginData();
    // Both flags are set by hand so that the effect of Logout shows: the player data must be
    // loaded again, while the items stay loaded.
    m._loadData._isPlayerDataLoad = true;
    m._loadData._isItemLoad = true;
    m.Logout();
    EXPECT_FALSE(m._loadData._isPlayerDataLoad);
    EXPECT_TRUE(m._loadData._isItemLoad);
    EXPECT_EQ(m._playerData._id, 0u);
    EXPECT_FALSE(TeskPref::HasKey("loginToken"));
    EXPECT_FALSE(TeskPref::HasKey("userId"));
    ASSERT_TRUE(WaitWeb("/Logout.php", 1));
    // The logout request still carried the session it ends.
    EXPECT_EQ(web.RequestsTo("/Logout.php")[0].cookie, "tc_sid=session-1");
    // The cookies are emptied only after the logout request has taken its own. Pumping gives that
    // time to finish; a new access request sent too early could still carry the old session.
    PumpFor(100);
    m.RequestAccessGuestLogin();
    ASSERT_TRUE(WaitWeb("/Access.php", 2));
    // Index 1 is the access made after the logout, since the login used the first one. It must
    // start without a session.
    EXPECT_EQ(web.RequestsTo("/Access.php")[1].cookie, "");
}

TEST_F(WebAccessTest, LogoutWithoutATokenSendsNoRequestButClearsEverything) {
    ClientManager& m = StartConnected();
    m.RequestAccessGuestLogin();
    ASSERT_TRUE(WaitEvent("captcha:5:12"));
    // Fetching the captcha has already opened a session, so there are cookies to empty, but
    // without a token there is no login to end on the web service.
    m._loginData._loginToken.clear();
    m.Logout();
    m.RequestAccessGuestLogin();
    ASSERT_TRUE(WaitWeb("/Access.php", 2));
    // Checked only after the later access request has arrived, so a logout request sent before it
    // would normally have been seen.
    EXPECT_TRUE(web.RequestsTo("/Logout.php").empty());
    EXPECT_EQ(web.RequestsTo("/Access.php")[1].cookie, "");
}

TEST_F(WebAccessTest, ErrorReportLineNamesTagTypeAndPlayer) {
    // Client type 2 is the one written as [Android] in the report line.
    config["clientType"] = 2;
    ClientManager& m = StartConnected();
    m._playerData._id = 9;
    m.SendWebErrorReport("SetName", "step\tdetail");
    ASSERT_TRUE(WaitWeb("/ErrorReport.php", 1));
    auto report = web.RequestsTo("/ErrorReport.php")[0];
    // Tabs separate the fields and the detail comes last, so a tab inside the detail passes
    // through unchanged without shifting the fields before it.
    EXPECT_EQ(report.body, "[SetName]\t[Android]\tid:9\tstep\tdetail");
    EXPECT_EQ(report.contentType, "application/json; charset=UTF-8");
}

}  // namespace
