#include <gtest/gtest.h>

#include <ctime>

#include "ServerTestSupport.h"
#include "framework/util/TeskClock.h"
#include "server/common/Crypto.h"
#include "server/store/SqliteStorage.h"

namespace {

TEST(SignUpTest, CreatesALoggedInAccountThatCanLogInAgain) {
    TestServers servers;
    AccountClient client(servers);
    JsonNode answer = client.SignUp(" New.Player@Example.com ", "pass1234");
    ASSERT_EQ(answer["err"], 0) << answer;
    uint32_t id = answer["id"];
    EXPECT_GT(id, 0u);
    EXPECT_EQ(answer["token"].get<std::string>().size(), 43u);
    JsonNode login = client.Login("new.player@example.com", "pass1234");
    EXPECT_EQ(login["err"], 0);
    EXPECT_EQ(login["id"], id);
    EXPECT_NE(login["token"], answer["token"]) << "one token per login";
    EXPECT_EQ(client.Login("NEW.PLAYER@EXAMPLE.COM", "pass1234")["id"], id)
        << "e-mails compare case-insensitively";
}

TEST(SignUpTest, RefusalsComeInTheirOrder) {
    TestServers servers;
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("taken@example.com", "pass1234")["err"], 0);
    struct Case {
        const char* email;
        const char* pw;
        int err;
    };
    const Case cases[] = {
        {"taken@example.com", "pass1234", 4}, {"TAKEN@example.com", "otherpw1", 4},
        {"not-an-email", "pass1234", 5},      {"", "pass1234", 5},
        {"ok@example.com", "abc", 1},         {"ok@example.com", "0123456789012345678901234567890", 1},
        {"not-an-email", "abc", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client.SignUp(c.email, c.pw)["err"], c.err) << c.email << " / " << c.pw;
    }
}

TEST(SignUpTest, AnUnknownClientIdIsRefused) {
    TestServers servers;
    AccountClient client(servers);
    client.clientId = std::string(32, 'z');
    EXPECT_EQ(client.SignUp("a@example.com", "pass1234")["err"], 1);
    client.clientId = "short";
    EXPECT_EQ(client.SignUp("a@example.com", "pass1234")["err"], 1);
}

TEST(LoginTest, UnknownEmailAndWrongPasswordGiveTheSameAnswer) {
    TestServers servers;
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("me@example.com", "pass1234")["err"], 0);
    auto wrongPw = client.Login("me@example.com", "pass12345");
    auto unknown = client.Login("nobody@example.com", "pass1234");
    auto invalid = client.Login("nobody", "pass1234");
    EXPECT_EQ(TeskJson::ToText(wrongPw), R"({"err":3})");
    EXPECT_EQ(TeskJson::ToText(unknown), R"({"err":3})");
    EXPECT_EQ(TeskJson::ToText(invalid), R"({"err":3})");
}

TEST(LoginTest, FiveFailuresPerEmailBlockEvenTheRightPassword) {
    TestServers servers;
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("me@example.com", "pass1234")["err"], 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(client.Login("me@example.com", "wrong-pw")["err"], 3) << i;
    EXPECT_EQ(client.Login("me@example.com", "pass1234")["err"], 2);
    EXPECT_EQ(client.Login("ME@example.com", "pass1234")["err"], 2) << "the same e-mail in another case";
    EXPECT_EQ(client.Login("other@example.com", "pass1234")["err"], 3) << "other e-mails go on";
}

TEST(LoginTest, MissingFieldsAndKeysAreErrorOne) {
    TestServers servers;
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("me@example.com", "pass1234")["err"], 0);
    client.FetchKey();
    JsonNode noKey = {{"email", "me@example.com"}, {"pw", "pass1234"}, {"clientId", client.clientId}};
    EXPECT_EQ(client.http.PostJson("/Login.php", noKey).Json()["err"], 1);
    JsonNode numberKey = noKey;
    numberKey["gkey"] = 12345;
    EXPECT_EQ(client.http.PostJson("/Login.php", numberKey).Json()["err"], 1);
    JsonNode noClient = {{"email", "me@example.com"}, {"pw", "pass1234"}, {"gkey", client.gkey}};
    EXPECT_EQ(client.http.PostJson("/Login.php", noClient).Json()["err"], 1);
}

TEST(GuestLoginTest, TheSameDeviceGetsTheSameGuestBack) {
    TestServers servers;
    AccountClient client(servers);
    JsonNode first = client.Guest("device-A");
    ASSERT_EQ(first["err"], 0) << first;
    JsonNode again = client.Guest("device-A");
    EXPECT_EQ(again["id"], first["id"]);
    EXPECT_NE(again["token"], first["token"]);
    JsonNode other = client.Guest("device-B");
    EXPECT_NE(other["id"], first["id"]);
    EXPECT_EQ(client.Guest("")["err"], 1);
    EXPECT_EQ(client.Guest(std::string(129, 'd'))["err"], 1);
}

TEST(GuestLoginTest, NewGuestsPerAddressAreLimitedButReturningOnesAreNot) {
    JsonNode settings = FastTestSettings();
    settings["rateLimits"]["newGuestsPerHour"] = 2;
    TestServers servers(settings);
    AccountClient client(servers);
    EXPECT_EQ(client.Guest("g1")["err"], 0);
    EXPECT_EQ(client.Guest("g2")["err"], 0);
    EXPECT_EQ(client.Guest("g3")["err"], 7);
    EXPECT_EQ(client.Guest("g1")["err"], 0);
}

TEST(ReLoginTest, TheStoredTokenLogsInAgainWithoutRotating) {
    TestServers servers;
    AccountClient client(servers);
    JsonNode signUp = client.SignUp("me@example.com", "pass1234");
    uint32_t id = signUp["id"];
    std::string token = signUp["token"];
    auto answer = client.ReLogin(id, token);
    EXPECT_EQ(TeskJson::ToText(answer), R"({"err":0})");
    EXPECT_EQ(client.ReLogin(id, token)["err"], 0);
    EXPECT_EQ(client.ReLogin(id + 1, token)["err"], 3) << "another account";
    EXPECT_EQ(client.ReLogin(id, token + "x")["err"], 3);
    EXPECT_EQ(client.ReLogin(id, "")["err"], 3);
}

TEST(ReLoginTest, TheLoginSurvivesARestart) {
    TestServers servers;
    AccountClient client(servers);
    JsonNode signUp = client.SignUp("me@example.com", "pass1234");
    servers.Restart();
    AccountClient after(servers);
    EXPECT_EQ(after.ReLogin(signUp["id"], signUp["token"])["err"], 0);
    EXPECT_EQ(after.Login("me@example.com", "pass1234")["id"], signUp["id"]);
}

TEST(LogoutTest, RevokesTheTokenOfItsSessionOnly) {
    TestServers servers;
    AccountClient phone(servers);
    AccountClient laptop(servers);
    JsonNode first = phone.SignUp("me@example.com", "pass1234");
    JsonNode second = laptop.Login("me@example.com", "pass1234");
    ASSERT_EQ(second["err"], 0);
    auto res = phone.http.Get("/Logout.php");
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body, "");
    EXPECT_EQ(phone.ReLogin(first["id"], first["token"])["err"], 3);
    EXPECT_EQ(laptop.ReLogin(second["id"], second["token"])["err"], 0);
}

TEST(LogoutTest, ARelogInBindsTheTokenToTheNewSession) {
    TestServers servers;
    AccountClient first(servers);
    JsonNode login = first.SignUp("me@example.com", "pass1234");
    // A later start of the client: new cookies, the stored token.
    AccountClient later(servers);
    ASSERT_EQ(later.ReLogin(login["id"], login["token"])["err"], 0);
    later.http.Get("/Logout.php");
    EXPECT_EQ(later.ReLogin(login["id"], login["token"])["err"], 3);
}

TEST(SignUpTest, TheNewAccountHasTheDefaultsAndTodaysThaiDay) {
    TestServers servers;
    AccountClient client(servers);
    auto thaiDay = [] { return int32_t((std::time(nullptr) + 7 * 3600) / 86400); };
    int32_t before = thaiDay();
    JsonNode answer = client.SignUp("me@example.com", "pass1234");
    int32_t after = thaiDay();
    SqliteStorage storage(servers.config.dataDir / "thaichess.db");
    auto account = storage.FindAccount(answer["id"]);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->type, UserType::App);
    EXPECT_EQ(account->name, "");
    EXPECT_EQ(account->coin, 1000);
    EXPECT_EQ(account->gem, 10);
    EXPECT_TRUE(account->lastResetDay == before || account->lastResetDay == after) << account->lastResetDay;
}

TEST(AuthorisedKeyTest, ALoginAuthorisesItsKeyForThatClientOnly) {
    TestServers servers;
    AccountClient client(servers);
    JsonNode answer = client.SignUp("me@example.com", "pass1234");
    ASSERT_EQ(answer["err"], 0);
    // The master's LOGIN_REQ consumes the key through the shared storage.
    SqliteStorage storage(servers.config.dataDir / "thaichess.db");
    std::string keyHash = ServerCrypto::Sha256Hex(client.gkey);
    auto row = storage.FindAccessKey(keyHash);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, AccessKeyState::Authorised);
    int64_t now = TeskSystemClock::Instance().UtcNowTick();
    EXPECT_FALSE(storage.ConsumeAuthorisedKey(keyHash, std::string(32, 'q'), now));
    EXPECT_EQ(storage.ConsumeAuthorisedKey(keyHash, client.clientId, now), uint32_t(answer["id"]));
    EXPECT_FALSE(storage.ConsumeAuthorisedKey(keyHash, client.clientId, now));
}

}  // namespace
