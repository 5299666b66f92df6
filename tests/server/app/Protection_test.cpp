/*
 * Checks what the servers refuse and what they write to disk: body size and format, methods and
 * paths, request rates, admin access and stored secrets. Each test starts its own servers, with
 * lowered settings where a limit has to be reached in a few requests. A refusal appears either as
 * an HTTP status such as 400, 413 or 429, or as an err number in a JSON answer, as with too many
 * new accounts. The last test takes an account through sign-up, login, reset and logout, collects
 * every secret on the way and then searches the data directory for them.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

namespace {

TEST(BodyTest, OversizedBodiesAreRefusedWith413) {
    TestServers servers;
    AccountClient client(servers);
    // Well-formed JSON, so its size is the only reason to refuse it: 17 * 1024 is 17408 bytes of
    // padding alone.
    std::string big = "{\"pad\":\"" + std::string(17 * 1024, 'a') + "\"}";
    EXPECT_EQ(client.http.Post("/Login.php", big).status, 413);
    // The exact edge for reports: 16385 bytes are refused and 16384 are accepted.
    EXPECT_EQ(client.http.Post("/ErrorReport.php", std::string(16 * 1024 + 1, 'x')).status, 413);
    EXPECT_EQ(client.http.Post("/ErrorReport.php", std::string(16 * 1024, 'x')).status, 200);
}

TEST(BodyTest, NonJsonBodiesAre400AndLeaveTheKeyUnused) {
    TestServers servers;
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("me@example.com", "pass1234")["err"], 0);
    // One key for the whole test: eight paths with four bodies each make 32 refused requests
    // before the login uses it.
    client.FetchKey();
    for (const char* path : {"/Login.php", "/SignUp.php", "/GuestLogin.php", "/GgLogin.php", "/FbLogin.php",
                             "/ReLogin.php", "/ResetPassCode.php", "/ResetPassSubmit.php"}) {
        // An empty body, a form-encoded one, a JSON array where an object is needed, and an object
        // cut off in the middle.
        for (const std::string& body :
             std::vector<std::string>{"", "gkey=" + client.gkey, "[]", "{\"gkey\":"}) {
            EXPECT_EQ(client.http.Post(path, body).status, 400) << path << " " << body;
        }
    }
    // A key serves one login, so success here proves that none of the refused requests used it up.
    JsonNode login = {{"email", "me@example.com"},
                      {"pw", "pass1234"},
                      {"clientId", client.clientId},
                      {"gkey", client.gkey}};
    EXPECT_EQ(client.http.PostJson("/Login.php", login).Json()["err"], 0);
}

TEST(BodyTest, WrongMethodsAndUnknownPathsAreRefused) {
    TestServers servers;
    CurlClient web = servers.Web();
    // A known path with the wrong method answers 405 and names the allowed one, while an unknown
    // path answers 404.
    EXPECT_EQ(web.Get("/Login.php").status, 405);
    EXPECT_EQ(web.Get("/Login.php").Header("allow"), "POST");
    EXPECT_EQ(web.Post("/Access.php", "{}").status, 405);
    EXPECT_EQ(web.Send("PUT", "/SignUp.php", "{}").status, 405);
    EXPECT_EQ(web.Get("/Nothing.php").status, 404);
}

TEST(ErrorReportTest, StoredVerbatimAndNeverParsed) {
    TestServers servers;
    CurlClient web = servers.Web();
    // The first line holds broken JSON and the second raw UTF-8 bytes and a backslash, so parsing
    // or re-escaping on the way would change or reject them.
    const std::string lines[] = {
        "[LoginRes]\t[None]\tid:0\tboom {\"not\": json",
        "[Connect]\t[Android]\tid:42\t\xe0\xb8\x81 Thai text and \\ backslash",
    };
    for (const auto& line : lines) EXPECT_EQ(web.Post("/ErrorReport.php", line).status, 200);
    JsonNode reports = servers.AdminGet("/admin/reports?kind=ErrorReport").Json();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["text"], lines[0]);
    EXPECT_EQ(reports[1]["text"], lines[1]);
    // The kind filter selects by the sort of report, so the two stored above must not show up
    // under another kind.
    EXPECT_EQ(servers.AdminGet("/admin/reports?kind=PLAY_ERROR").Json().size(), 0u);
}

TEST(RateLimitTest, AbuseLevelLimitsAnswer429) {
    JsonNode settings = FastTestSettings();
    // Lowered before the servers start, as they receive the settings in their constructor.
    settings["rateLimits"]["accessPerMinute"] = 3;
    settings["rateLimits"]["captchaPerMinute"] = 2;
    settings["rateLimits"]["errorReportsPerHour"] = 2;
    TestServers servers(settings);
    CurlClient web = servers.Web();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(web.Get("/Access.php").status, 200) << i;
    auto refused = web.Get("/Access.php");
    EXPECT_EQ(refused.status, 429);
    // Still answered although the access limit is used up, so the two are counted apart. The
    // picture needs the session that the earlier Access requests opened, so this order matters.
    EXPECT_EQ(web.Get("/Captcha.php").status, 200);
    EXPECT_EQ(web.Get("/Captcha.php").status, 200);
    EXPECT_EQ(web.Get("/Captcha.php").status, 429);
    EXPECT_EQ(web.Post("/ErrorReport.php", "a").status, 200);
    EXPECT_EQ(web.Post("/ErrorReport.php", "b").status, 200);
    EXPECT_EQ(web.Post("/ErrorReport.php", "c").status, 429);
}

TEST(RateLimitTest, NewAccountsPerAddressAreLimited) {
    JsonNode settings = FastTestSettings();
    settings["rateLimits"]["newAccountsPerHour"] = 2;
    TestServers servers(settings);
    AccountClient client(servers);
    EXPECT_EQ(client.SignUp("a@example.com", "pass1234")["err"], 0);
    EXPECT_EQ(client.SignUp("b@example.com", "pass1234")["err"], 0);
    // The three addresses differ, so the last refusal cannot mean that the email is already taken.
    EXPECT_EQ(client.SignUp("c@example.com", "pass1234")["err"], 7);
}

TEST(AdminTest, EveryRequestNeedsTheBearerToken) {
    TestServers servers;
    // Talks to the admin port directly, so that a request can go out with no token, a wrong one or
    // an empty one.
    CurlClient admin(servers.Ports().admin);
    EXPECT_EQ(admin.Get("/admin/reports").status, 401);
    EXPECT_EQ(admin.Get("/admin/reports", "wrong-token").status, 401);
    EXPECT_EQ(admin.Post("/admin/status", R"({"status":2})", "").status, 401);
    EXPECT_EQ(admin.Get("/admin/reports", servers.AdminToken()).status, 200);
    // With the token accepted, the body is looked at and refused as malformed.
    EXPECT_EQ(servers.Admin("/admin/status", "not json").status, 400);
}

TEST(AdminTest, TestHooksExistOnlyWithTestHooks) {
    TestServers servers(FastTestSettings(), false);
    EXPECT_EQ(servers.AdminGet("/admin/captcha?gkey=x").status, 404);
    EXPECT_EQ(servers.AdminGet("/admin/outbox?email=x").status, 404);
    EXPECT_EQ(servers.Admin("/admin/clientid", R"({"clientId":"x"})").status, 404);
}

TEST(AdminTest, BansAreStoredForTheMaster) {
    TestServers servers;
    AccountClient client(servers);
    JsonNode answer = client.Guest("dev");
    EXPECT_EQ(
        servers.Admin("/admin/ban", "{\"userId\":" + std::to_string(uint32_t(answer["id"])) + ",\"days\":2}")
            .status,
        200);
    // A user id that does not exist is a bad request, not a ban kept for later.
    EXPECT_EQ(servers.Admin("/admin/ban", R"({"userId":999,"days":2})").status, 400);
    EXPECT_EQ(client.ReLogin(answer["id"], answer["token"])["err"], 0) << "a ban does not revoke tokens";
}

// After a full sign-up, login, reset and logout, no password, token, access
// key or reset code is anywhere in the data directory or the log.
TEST(SecretsTest, NothingSecretIsWrittenInClear) {
    TestServers servers;
    AccountClient client(servers);
    const std::string email = "secret.keeper@example.com";
    const std::string oldPw = "Old-Pass-Word-1";
    const std::string newPw = "New-Pass-Word-2";
    std::vector<std::string> secrets = {oldPw, newPw};
    JsonNode signUp = client.SignUp(email, oldPw);
    ASSERT_EQ(signUp["err"], 0);
    // Collected after every step, because the next one replaces client.gkey and each login returns
    // its own token.
    secrets.push_back(signUp["token"]);
    secrets.push_back(client.gkey);
    JsonNode login = client.Login(email, oldPw);
    secrets.push_back(login["token"]);
    secrets.push_back(client.gkey);
    std::string captcha = client.KeyWithCaptcha();
    secrets.push_back(client.gkey);
    JsonNode request = {
        {"gkey", client.gkey}, {"email", email}, {"captchaCode", captcha}, {"deviceId", "d"}, {"lang", "en"}};
    ASSERT_EQ(client.http.PostJson("/ResetPassCode.php", request).Json()["err"], 0);
    std::string code = servers.LastResetCode(email);
    secrets.push_back(code);
    JsonNode submit = {{"gkey", client.gkey},
                       {"email", email},
                       {"pw", newPw},
                       {"resetCode", code},
                       {"captchaCode", captcha}};
    ASSERT_EQ(client.http.PostJson("/ResetPassSubmit.php", submit).Json()["err"], 0);
    JsonNode again = client.Login(email, newPw);
    secrets.push_back(again["token"]);
    client.http.Get("/Logout.php");
    servers.Restart();  // flushes the log

    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(servers.DataDir())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::string content = TestTempDir::ReadText(entry.path());
        for (const auto& secret : secrets) {
            // An empty string is found at position 0 of any text, so a missing token would be
            // reported as a leak in every file; this stops the test with the real cause.
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << entry.path();
        }
    }
    // Without this, an empty or wrong directory would pass the search. The log check below guards
    // in the same way against a log with nothing in it.
    EXPECT_GE(files, 3u);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(servers.config.dataDir / "log")) {
        log += TestTempDir::ReadText(entry.path());
    }
    EXPECT_NE(log.find("web listening on"), std::string::npos) << "the log was written";
}

}  // namespace
