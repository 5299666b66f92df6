/*
 * Runs the password reset over HTTP against servers started by the test: a code request with a
 * captcha, the code read back from the outbox, then a submit with the new password. The fixture
 * signs up one account before each of its tests and keeps the id and token, so a test can check
 * which credentials still work. RequestCode leaves the key in the client and the captcha text in
 * the fixture, and Submit sends both, so a submit depends on what the last request or new key left
 * behind. A test outside the fixture sets a shell command as the mail sender and reads what that
 * command wrote.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServerTestSupport.h"

namespace {

class PasswordResetTest : public ::testing::Test {
protected:
    // The assertion that the sign-up worked is fatal, which GoogleTest allows in SetUp but not in
    // a constructor.
    void SetUp() override {
        AccountClient owner(servers);
        JsonNode answer = owner.SignUp("me@example.com", "oldpass1");
        ASSERT_EQ(answer["err"], 0);
        userId = answer["id"];
        token = answer["token"];
    }
    // A code request as the code dialog makes it; keeps the key and captcha
    // text for the submit dialog.
    JsonNode RequestCode(AccountClient& client, const std::string& email, const std::string& lang = "en") {
        // Must run before the body is built, because it also renews client.gkey; the body would
        // otherwise carry the earlier key.
        captcha = client.KeyWithCaptcha();
        JsonNode body = {{"gkey", client.gkey},
                         {"email", email},
                         {"captchaCode", captcha},
                         {"deviceId", "d"},
                         {"lang", lang}};
        return client.http.PostJson("/ResetPassCode.php", body).Json();
    }
    // Fetches no key of its own and always names the fixture's account, so repeated calls differ
    // only in the code and password given.
    JsonNode Submit(AccountClient& client, const std::string& code, const std::string& pw = "newpass1") {
        JsonNode body = {{"gkey", client.gkey},
                         {"email", "me@example.com"},
                         {"pw", pw},
                         {"resetCode", code},
                         {"captchaCode", captcha}};
        return client.http.PostJson("/ResetPassSubmit.php", body).Json();
    }
    // Gives a six-digit code sure to differ from the real one: 000000 turns into 111111, and every
    // other code into 000000.
    static std::string Wrong(const std::string& code) { return code == "000000" ? "111111" : "000000"; }

    TestServers servers;
    uint32_t userId = 0;
    std::string token;
    std::string captcha;
};

TEST_F(PasswordResetTest, TheCodeInTheOutboxSetsANewPasswordAndRevokesEveryToken) {
    AccountClient client(servers);
    // The whole text is compared, so the answer may hold nothing besides err, and the code can be
    // learned only from the message.
    EXPECT_EQ(TeskJson::ToText(RequestCode(client, "me@example.com")), R"({"err":0})");
    std::string code = servers.LastResetCode("me@example.com");
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(Submit(client, Wrong(code))["err"], 8);
    EXPECT_EQ(Submit(client, code)["err"], 0) << "the same key and captcha text serve again";
    EXPECT_EQ(Submit(client, code)["err"], 8) << "the code is consumed";
    EXPECT_EQ(client.Login("me@example.com", "oldpass1")["err"], 3);
    // The same id shows that the reset changed the password of the existing account.
    EXPECT_EQ(client.Login("me@example.com", "newpass1")["id"], userId);
    EXPECT_EQ(client.ReLogin(userId, token)["err"], 3);
}

// The login scene closes the dialogs after a code request; the player
// reopens the flow (a new key and picture) and submits from the have-code
// button with the text typed for the new picture.
TEST_F(PasswordResetTest, TheReopenedFlowSubmitsWithItsNewKeyAndCaptcha) {
    AccountClient client(servers);
    ASSERT_EQ(RequestCode(client, "me@example.com")["err"], 0);
    std::string code = servers.LastResetCode("me@example.com");
    // The code was requested under the earlier key and is accepted below with the new one, so it
    // must not be tied to the key that was current when it was made.
    captcha = client.KeyWithCaptcha();
    EXPECT_EQ(Submit(client, Wrong(code))["err"], 8);
    EXPECT_EQ(Submit(client, code)["err"], 0);
    EXPECT_EQ(client.Login("me@example.com", "newpass1")["id"], userId);
}

TEST_F(PasswordResetTest, UnknownEmailsGetTheSameAnswerAndNoMessage) {
    AccountClient client(servers);
    // Exactly the text a known address gets, so the answer does not tell whether an account
    // exists. A malformed address, below, is refused with 5.
    EXPECT_EQ(TeskJson::ToText(RequestCode(client, "nobody@example.com")), R"({"err":0})");
    EXPECT_TRUE(servers.AdminGet("/admin/outbox?email=nobody@example.com").Json().empty());
    EXPECT_EQ(RequestCode(client, "bad-email")["err"], 5);
}

TEST_F(PasswordResetTest, TheFifthWrongCodeLocksItUntilANewCodeIsRequested) {
    AccountClient client(servers);
    RequestCode(client, "me@example.com");
    std::string code = servers.LastResetCode("me@example.com");
    // Wrong attempts one to four answer 8 and the fifth answers 7. From then on the right code
    // gets 7 as well.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Submit(client, Wrong(code))["err"], 8) << i;
    EXPECT_EQ(Submit(client, Wrong(code))["err"], 7);
    EXPECT_EQ(Submit(client, code)["err"], 7) << "locked also for the right code";
    AccountClient again(servers);
    RequestCode(again, "me@example.com");
    std::string fresh = servers.LastResetCode("me@example.com");
    EXPECT_EQ(Submit(again, fresh)["err"], 0);
}

TEST_F(PasswordResetTest, TheMessageFollowsTheLanguage) {
    AccountClient client(servers);
    RequestCode(client, "me@example.com", "th");
    JsonNode list = servers.AdminGet("/admin/outbox?email=me@example.com").Json();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["lang"], "th");
    // The outbox lookup ignores case: the same single message is found under a differently written
    // address.
    EXPECT_EQ(servers.AdminGet("/admin/outbox?email=ME@Example.com").Json().size(), 1u);
    // A language without its own message falls back to English. The second message is at index 1,
    // so the outbox keeps the order of the requests.
    RequestCode(client, "me@example.com", "fr");
    list = servers.AdminGet("/admin/outbox?email=me@example.com").Json();
    EXPECT_EQ(list[1]["lang"], "en");
}

TEST_F(PasswordResetTest, CodeRequestsPerEmailAreLimited) {
    AccountClient client(servers);
    // RequestCode takes a new key and captcha every time, so the fourth refusal comes from the
    // limit and not from a spent key.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RequestCode(client, "me@example.com")["err"], 0) << i;
    EXPECT_EQ(RequestCode(client, "me@example.com")["err"], 7);
}

TEST_F(PasswordResetTest, SubmitChecksCaptchaEmailAndPasswordFirst) {
    AccountClient client(servers);
    client.KeyWithCaptcha();
    // Overwrites the text that Submit will send. Answer 6 instead of 8 shows that the captcha is
    // checked before the code.
    captcha = "WRONG";
    EXPECT_EQ(Submit(client, "123456")["err"], 6);
    AccountClient other(servers);
    RequestCode(other, "me@example.com");
    EXPECT_EQ(Submit(other, "123456", "abc")["err"], 1);
    // Written out because Submit always sends the fixture's address. The key and captcha already
    // used for the short password serve again here.
    JsonNode body = {{"gkey", other.gkey},
                     {"email", "nope"},
                     {"pw", "newpass1"},
                     {"resetCode", "1"},
                     {"captchaCode", captcha}};
    EXPECT_EQ(other.http.PostJson("/ResetPassSubmit.php", body).Json()["err"], 5);
}

}  // namespace

namespace {

TEST(ResetMailTest, TheConfiguredMailCommandReceivesTheMessage) {
    TestTempDir out;
    // The path is passed as the argument after the sh script, where the shell makes it $0, so it
    // needs no escaping inside the script text.
    const auto mailFile = out.Path() / "mail.txt";
    JsonNode settings = FastTestSettings();
    // The message arrives on standard input; arguments are passed as they are.
    settings["mail"]["command"] = {"/bin/sh", "-c", "cat > \"$0\"", mailFile.string()};
    TestServers servers(settings);
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("mail@example.com", "pass1234")["err"], 0);
    std::string captcha = client.KeyWithCaptcha();
    JsonNode body = {{"gkey", client.gkey},
                     {"email", "mail@example.com"},
                     {"captchaCode", captcha},
                     {"deviceId", "d"},
                     {"lang", "en"}};
    ASSERT_EQ(client.http.PostJson("/ResetPassCode.php", body).Json()["err"], 0);
    std::string code = servers.LastResetCode("mail@example.com");
    std::string mail;
    // The command may finish after the HTTP answer, so the file is polled for up to 500 times 10
    // ms, or 5 s. The loop waits for the code and not just for the file, since the shell creates
    // the file before cat has filled it.
    for (int i = 0; i < 500 && mail.find(code) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::filesystem::exists(mailFile)) mail = TestTempDir::ReadText(mailFile);
    }
    EXPECT_NE(mail.find("To: mail@example.com"), std::string::npos) << mail;
    EXPECT_NE(mail.find(code), std::string::npos) << mail;
}

}  // namespace
