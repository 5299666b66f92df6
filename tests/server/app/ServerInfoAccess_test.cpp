/*
 * Exercises the requests a client makes before it logs in: the server status, the access key with
 * its session cookie, and the captcha picture. A session holds one current key, and the captcha
 * belongs to that key, so fetching a new key makes the old key and its captcha useless. The tests
 * follow this chain by using keys in the wrong session, twice, or after they were replaced, and
 * they read captcha texts through the admin port. Status changes are made through admin requests
 * and observed from the public side.
 */
#include <gtest/gtest.h>

#include <set>

#include "ServerTestSupport.h"

namespace {

TEST(ServerInfoTest, ReportsStatusVersionVerdictAndTheMasterPort) {
    TestServers servers;
    CurlClient web = servers.Web();
    auto res = web.Get("/ServerInfo.php?ct=0&v=1.1.10");
    ASSERT_EQ(res.status, 200);
    EXPECT_EQ(res.Header("content-type"), "application/json; charset=UTF-8");
    EXPECT_EQ(res.Header("cache-control"), "no-store");
    // Compared as text, so the order and number types of the fields are fixed too, not just their
    // values.
    EXPECT_EQ(res.body, R"({"status":1,"isBeta":0,"isOld":0,"port":)" +
                            std::to_string(servers.Ports().master) + R"(,"policyVer":1})");
    // The comparison above would also hold if both sides said 0, so the port is checked on its
    // own.
    EXPECT_GT(servers.Ports().master, 0) << "the master listener's actual port";
}

TEST(ServerInfoTest, OldOrUnreadableVersionsAreOld) {
    TestServers servers;
    CurlClient web = servers.Web();
    struct Case {
        const char* v;
        int isOld;
    };
    const Case cases[] = {{"1.1.10", 0}, {"1.1.11", 0}, {"2.0.0", 0}, {"1.1.9", 1},    {"1.0.99", 1},
                          {"", 1},       {"1.1", 1},    {"1.1.x", 1}, {"1.1.10.1", 1}, {"-1.1.10", 1}};
    // The verdict must be the same for each of these ct values.
    for (int ct : {0, 1, 2, 4}) {
        for (const auto& c : cases) {
            auto json = web.Get("/ServerInfo.php?ct=" + std::to_string(ct) + "&v=" + c.v).Json();
            EXPECT_EQ(json["isOld"], c.isOld) << c.v;
        }
    }
}

TEST(ServerInfoTest, AdminSwitchAndAnnouncedShutdownGiveMaintenance) {
    TestServers servers;
    CurlClient web = servers.Web();
    EXPECT_EQ(servers.Admin("/admin/status", R"({"status":2})").status, 200);
    EXPECT_EQ(web.Get("/ServerInfo.php?ct=0&v=1.1.10").Json()["status"], 2);
    servers.Admin("/admin/status", R"({"status":1})");
    EXPECT_EQ(web.Get("/ServerInfo.php?ct=0&v=1.1.10").Json()["status"], 1);
    EXPECT_EQ(servers.Admin("/admin/status", R"({"status":3})").status, 400);

    // Zero seconds starts the maintenance at once, whereas the 3600 below leaves the status at 1
    // until the hour is over.
    servers.Admin("/admin/downtime", R"({"inSeconds":0})");
    EXPECT_EQ(web.Get("/ServerInfo.php?ct=0&v=1.1.10").Json()["status"], 2);
    servers.Admin("/admin/status", R"({"status":1})");
    EXPECT_EQ(web.Get("/ServerInfo.php?ct=0&v=1.1.10").Json()["status"], 1)
        << "the admin ends the maintenance";
    servers.Admin("/admin/downtime", R"({"inSeconds":3600})");
    EXPECT_EQ(web.Get("/ServerInfo.php?ct=0&v=1.1.10").Json()["status"], 1);
}

TEST(AccessTest, KeysAreDistinctWellFormedAndSetTheSessionCookie) {
    TestServers servers;
    CurlClient web = servers.Web();
    auto first = web.Get("/Access.php");
    ASSERT_EQ(first.status, 200);
    std::string cookie = first.Header("set-cookie");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(cookie.rfind("tc_sid=", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_NE(cookie.find("Path=/"), std::string::npos);
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP on loopback";
    // The name and equals sign take 7 characters, so the value runs from 7 to the first semicolon;
    // with the semicolon at 29 it has 22 characters.
    EXPECT_EQ(cookie.substr(7, cookie.find(';') - 7).size(), 22u);
    std::set<std::string> keys;
    keys.insert(first.body);
    for (int i = 0; i < 20; ++i) {
        auto res = web.Get("/Access.php");
        EXPECT_TRUE(res.Header("set-cookie").empty()) << "the session is kept";
        keys.insert(res.body);
    }
    // The first key and 20 more; a repeated key would leave the set smaller.
    EXPECT_EQ(keys.size(), 21u);
    for (const auto& key : keys) {
        EXPECT_EQ(key.size(), 32u);
        // These characters need no escaping in a URL, and the tests do put keys into query strings
        // as they are.
        EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
                  std::string::npos);
    }
}

TEST(AccessTest, AKeyWorksOnlyInTheSessionItWasIssuedTo) {
    TestServers servers;
    AccountClient owner(servers);
    AccountClient other(servers);
    ASSERT_EQ(owner.SignUp("owner@example.com", "pass1234")["err"], 0);
    std::string key = owner.FetchKey();
    // Gives the other client a session with a key of its own, so the refusal below is about whose
    // key is sent and not about a missing session.
    other.FetchKey();
    JsonNode body = {
        {"email", "owner@example.com"}, {"pw", "pass1234"}, {"clientId", other.clientId}, {"gkey", key}};
    EXPECT_EQ(other.http.PostJson("/Login.php", body).Json()["err"], 1);
    // The client id has to belong to the same client as the session, so it changes along with the
    // sender while the key stays.
    body["clientId"] = owner.clientId;
    EXPECT_EQ(owner.http.PostJson("/Login.php", body).Json()["err"], 0)
        << "a refusal elsewhere does not use it";
    EXPECT_EQ(owner.http.PostJson("/Login.php", body).Json()["err"], 1) << "one key, one operation";
}

TEST(AccessTest, ANewKeyReplacesTheSessionsPreviousKey) {
    TestServers servers;
    AccountClient client(servers);
    ASSERT_EQ(client.SignUp("me@example.com", "pass1234")["err"], 0);
    std::string first = client.FetchKey();
    client.FetchKey();
    JsonNode body = {
        {"email", "me@example.com"}, {"pw", "pass1234"}, {"clientId", client.clientId}, {"gkey", first}};
    EXPECT_EQ(client.http.PostJson("/Login.php", body).Json()["err"], 1);
    body["gkey"] = client.gkey;
    EXPECT_EQ(client.http.PostJson("/Login.php", body).Json()["err"], 0);
}

TEST(AccessTest, ANewKeyReplacesTheSessionsPreviousCaptcha) {
    TestServers servers;
    AccountClient client(servers);
    client.KeyWithCaptcha();
    std::string oldKey = client.gkey;
    client.FetchKey();
    // The captcha went with the key it was drawn for, so asking for it by the old key is an error.
    EXPECT_EQ(servers.AdminGet("/admin/captcha?gkey=" + oldKey).status, 400);
    EXPECT_EQ(client.http.Get("/Captcha.php").status, 200) << "drawn for the new key";
    EXPECT_FALSE(servers.CaptchaOf(client.gkey).empty());
}

TEST(CaptchaTest, IsAPngForTheSessionsKeyAndNeedsASession) {
    TestServers servers;
    CurlClient web = servers.Web();
    // Has to come before the Access request, which opens the session in this client.
    EXPECT_EQ(web.Get("/Captcha.php").status, 400) << "no session";
    std::string key = web.Get("/Access.php").body;
    auto res = web.Get("/Captcha.php");
    ASSERT_EQ(res.status, 200);
    EXPECT_EQ(res.Header("content-type"), "image/png");
    // A PNG starts with one non-text byte followed by these three letters.
    EXPECT_EQ(res.body.substr(1, 3), "PNG");
    std::string code = servers.CaptchaOf(key);
    EXPECT_EQ(code.size(), 5u);
    web.Get("/Captcha.php");
    EXPECT_NE(servers.CaptchaOf(key), "") << "a new picture, a new code";
}

TEST(CaptchaTest, AWrongAnswerConsumesIt) {
    TestServers servers;
    AccountClient client(servers);
    // Kept so that the retry can send the right text: it then fails with 1 for the spent key, not
    // with 6 for the captcha.
    std::string code = client.KeyWithCaptcha();
    JsonNode body = {{"gkey", client.gkey},    {"email", "a@example.com"}, {"pw", "pass1234"},
                     {"captchaCode", "WRONG"}, {"deviceId", "d"},          {"clientId", client.clientId}};
    EXPECT_EQ(client.http.PostJson("/SignUp.php", body).Json()["err"], 6);
    EXPECT_EQ(servers.AdminGet("/admin/captcha?gkey=" + client.gkey).status, 400) << "consumed";
    // The key is used as well: a retry needs a new key and picture.
    body["captchaCode"] = code;
    EXPECT_EQ(client.http.PostJson("/SignUp.php", body).Json()["err"], 1);
}

TEST(CaptchaTest, AnswersAreCaseInsensitive) {
    TestServers servers;
    AccountClient client(servers);
    std::string code = client.KeyWithCaptcha();
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
    JsonNode body = {
        {"gkey", client.gkey}, {"captchaCode", code}, {"deviceId", "dev"}, {"clientId", client.clientId}};
    EXPECT_EQ(client.http.PostJson("/GuestLogin.php", body).Json()["err"], 0);
}

}  // namespace
