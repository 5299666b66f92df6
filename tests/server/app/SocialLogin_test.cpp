#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/common/Crypto.h"

namespace {

class SocialLoginTest : public ::testing::Test {
protected:
    CurlClient Idp() { return CurlClient(servers.Ports().idp); }
    std::string GoogleToken(JsonNode request) {
        return Idp().PostJson("/google/token", request).Json()["idToken"].get<std::string>();
    }
    JsonNode GgLogin(AccountClient& client, const std::string& idToken) {
        client.FetchKey();
        JsonNode body = {{"clientType", 0},
                         {"idToken", idToken},
                         {"deviceId", "dev"},
                         {"clientId", client.clientId},
                         {"gkey", client.gkey}};
        return client.http.PostJson("/GgLogin.php", body).Json();
    }
    std::string FacebookToken(JsonNode request) {
        return Idp().PostJson("/facebook/token", request).Json()["access_token"].get<std::string>();
    }
    JsonNode FbLogin(AccountClient& client, const std::string& accessToken) {
        client.FetchKey();
        JsonNode body = {{"accessToken", accessToken},
                         {"deviceId", "dev"},
                         {"clientId", client.clientId},
                         {"gkey", client.gkey}};
        return client.http.PostJson("/FbLogin.php", body).Json();
    }
    TestServers servers;
};

TEST_F(SocialLoginTest, TheSimulatorListsAccountsForTheChooser) {
    JsonNode accounts = Idp().Get("/accounts").Json();
    ASSERT_TRUE(accounts.is_array());
    ASSERT_FALSE(accounts.empty());
    EXPECT_TRUE(accounts[0].contains("sub"));
    EXPECT_TRUE(accounts[0].contains("email"));
}

TEST_F(SocialLoginTest, AGoogleSubjectGetsOneAccount) {
    AccountClient client(servers);
    JsonNode first =
        GgLogin(client, GoogleToken({{"sub", "g-1"}, {"email", "g@example.com"}, {"name", "G"}}));
    ASSERT_EQ(first["err"], 0) << first;
    JsonNode again =
        GgLogin(client, GoogleToken({{"sub", "g-1"}, {"email", "g@example.com"}, {"name", "G"}}));
    EXPECT_EQ(again["id"], first["id"]);
    JsonNode other = GgLogin(client, GoogleToken({{"sub", "g-2"}}));
    EXPECT_EQ(other["err"], 0);
    EXPECT_NE(other["id"], first["id"]);
}

TEST_F(SocialLoginTest, ForgedExpiredAndMisaddressedGoogleTokensAreRefused) {
    AccountClient client(servers);
    std::string good = GoogleToken({{"sub", "g-1"}});
    size_t dot = good.find('.');
    size_t dot2 = good.find('.', dot + 1);
    std::string forgedClaims =
        good.substr(0, dot + 1) +
        ServerCrypto::Base64Url(
            R"({"iss":"idp-sim","aud":"thaichess-sim.apps.local","sub":"victim","iat":0,"exp":99999999999})") +
        good.substr(dot2);
    std::string flipped = good;
    flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == 'A' ? 'B' : 'A';
    const std::string refused[] = {
        forgedClaims,
        flipped,
        GoogleToken({{"sub", "g-1"}, {"expiresIn", -120}}),
        GoogleToken({{"sub", "g-1"}, {"aud", "some-other-app"}}),
        "",
        "not.a.jwt",
    };
    for (const auto& token : refused) EXPECT_EQ(GgLogin(client, token)["err"], 1) << token;
    EXPECT_EQ(GgLogin(client, good)["err"], 0);
}

TEST_F(SocialLoginTest, FacebookTokensAreCheckedWithDebugToken) {
    AccountClient client(servers);
    std::string token = FacebookToken({{"userId", "fb-1"}, {"name", "F"}});
    JsonNode first = FbLogin(client, token);
    ASSERT_EQ(first["err"], 0) << first;
    EXPECT_EQ(FbLogin(client, FacebookToken({{"userId", "fb-1"}}))["id"], first["id"]);
    EXPECT_EQ(FbLogin(client, FacebookToken({{"userId", "fb-2"}, {"expiresIn", -10}}))["err"], 1);
    EXPECT_EQ(FbLogin(client, FacebookToken({{"userId", "fb-3"}, {"appId", "another-app"}}))["err"], 1);
    EXPECT_EQ(FbLogin(client, "SIMFBmadeup")["err"], 1);
    Idp().PostJson("/facebook/revoke", {{"access_token", token}});
    EXPECT_EQ(FbLogin(client, token)["err"], 1);
}

TEST_F(SocialLoginTest, DebugTokenNeedsTheAppSecret) {
    std::string token = FacebookToken({{"userId", "fb-1"}});
    auto res =
        Idp().Get("/facebook/debug_token?input_token=" + token + "&access_token=thaichess-sim-app%7Cwrong");
    EXPECT_EQ(res.status, 400);
}

TEST(SocialLoginKeysTest, TheSigningKeyIsMadeOnceInTheDataDirectory) {
    TestServers servers;
    auto dir = servers.config.dataDir / "idp";
    std::string pem = TestTempDir::ReadText(dir / "signing.pem");
    EXPECT_NE(pem.find("PRIVATE KEY"), std::string::npos);
    servers.Restart();
    EXPECT_EQ(TestTempDir::ReadText(dir / "signing.pem"), pem);
    // A token signed before the restart still verifies after it.
    CurlClient idp(servers.Ports().idp);
    AccountClient client(servers);
    std::string idToken = idp.PostJson("/google/token", {{"sub", "s"}}).Json()["idToken"];
    client.FetchKey();
    JsonNode body = {{"clientType", 2},
                     {"idToken", idToken},
                     {"deviceId", "d"},
                     {"clientId", client.clientId},
                     {"gkey", client.gkey}};
    EXPECT_EQ(client.http.PostJson("/GgLogin.php", body).Json()["err"], 0);
}

TEST(SocialLoginKeysTest, WithoutTheSimulatorThereIsNoIdpListener) {
    TestServers servers(FastTestSettings(), false);
    EXPECT_EQ(servers.Ports().idp, 0);
    EXPECT_FALSE(std::filesystem::exists(servers.config.dataDir / "idp"));
}

}  // namespace
