// The client against the real reference web service (the server library,
// started in this process on OS-assigned ports). There is no master server
// yet, so the paths end where the master would take over.
#include <httplib.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "ClientFixture.h"
#include "server/app/ServerRuntime.h"
#include "tools/embedded/ReferenceServers.h"

using namespace platform;

namespace {

class ServerIntegrationTest : public ClientFixture {
protected:
    void StartServer() {
        ServerConfig serverConfig;
        serverConfig.dataDir = dir.Path() / "server";
        serverConfig.webPort = 0;
        serverConfig.adminPort = 0;
        serverConfig.idpPort = 0;
        serverConfig.masterPort = 0;
        serverConfig.hostPort = 0;
        serverConfig.testHooks = true;
        server = StartServers(serverConfig);
        config["wserver"] = "http://127.0.0.1:" + std::to_string(server->Ports().web);
    }
    // The stored error reports, through the admin listener.
    JsonNode Reports() {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Get("/admin/reports", {{"Authorization", "Bearer " + token}});
        if (!res || res->status != 200) return JsonNode::array();
        auto node = TeskJson::TryParse(res->body);
        return node && node->is_array() ? *node : JsonNode::array();
    }
    // The captcha code of an access key, through the test hooks.
    std::string CaptchaOf(const std::string& gkey) {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Get(("/admin/captcha?gkey=" + gkey).c_str(), {{"Authorization", "Bearer " + token}});
        if (!res || res->status != 200) return {};
        auto node = TeskJson::TryParse(res->body);
        return node ? TeskJson::GetString(*node, "code") : std::string();
    }
    void TearDown() override {
        StopClient();
        if (server) server->Stop();
    }
    std::unique_ptr<ServerHandle> server;
};

TEST_F(ServerIntegrationTest, ReadsTheServerInformationOfTheRealService) {
    StartServer();
    JsonNode info;
    ClientManager& m = StartClient();
    m._onServerInfo.Add([&](const JsonNode& node) { info = node; });
    ASSERT_TRUE(PumpUntil([&] { return !info.is_null(); }));
    EXPECT_EQ(info["status"], 1);
    EXPECT_EQ(info["isOld"], 0);
    EXPECT_EQ(m._mserverPort, server->ReportedMasterPort());
    EXPECT_EQ(m._policyVer, 1);
}

TEST_F(ServerIntegrationTest, CaptchaIsFetchedWithTheSessionOfItsAccessKey) {
    StartServer();
    ClientManager& m = StartClient();
    PumpFor(200);
    m.RequestAccessGuestLogin();
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("captcha:5:", 0) == 0; });
    }));
    EXPECT_FALSE(HasEvent("captcha:5:none"));
    EXPECT_EQ(m._loginData._gkey.size(), 32u);
}

TEST_F(ServerIntegrationTest, SignsUpLogsInByEmailAndLogsInAgainFromTheProtectedToken) {
    StartServer();
    ClientManager& m = StartConnected();
    m.RequestAccessSignUp();
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("captcha:2:", 0) == 0; });
    }));
    m.RequestWebSignUp("player@example.com", "secret12", CaptchaOf(m._loginData._gkey));
    ASSERT_TRUE(WaitEvent("login:1:", 20000)) << (events.empty() ? "" : events.back());
    EXPECT_NE(m._loginData._userId, 0u);
    const std::string token = m._loginData._loginToken;
    ASSERT_FALSE(token.empty());
    m.SaveLoginData();
    m.LoadScene(TCScene::Home);  // saves the preferences
    StopClient();
    EXPECT_EQ(TestTempDir::ReadText(PrefPath()).find(token), std::string::npos);

    events.clear();
    options = {};
    ClientManager& again = StartConnected();
    ASSERT_TRUE(again.AutoLogin(false));
    ASSERT_TRUE(WaitEvent("login:1:", 20000)) << (events.empty() ? "" : events.back());
    EXPECT_EQ(again._loginData._loginToken, token);
}

TEST_F(ServerIntegrationTest, ErrorReportsAreStoredVerbatim) {
    StartServer();
    ClientManager& m = StartClient();
    PumpFor(100);
    m._playerData._id = 12;
    m.SendWebErrorReport("StartBgMode", "mute failed");
    ASSERT_TRUE(PumpUntil([&] {
        for (const JsonNode& report : Reports())
            if (TeskJson::GetString(report, "text").find("[StartBgMode]\t[None]\tid:12\tmute failed") !=
                std::string::npos)
                return true;
        return false;
    }));
}

TEST_F(ServerIntegrationTest, ASilentLoopbackAddressStartsTheRealServersInProcess) {
    int port = 0;
    {
        asio::io_context io;
        asio::ip::tcp::acceptor probe(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = probe.local_endpoint().port();
    }
    config["wserver"] = "http://127.0.0.1:" + std::to_string(port);
    auto servers = std::make_shared<ReferenceServers>();
    options.embeddedServers = servers;
    JsonNode info;
    ClientManager& m = StartClient();
    m._onServerInfo.Add([&](const JsonNode& node) { info = node; });
    ASSERT_TRUE(PumpUntil([&] { return !info.is_null(); }, 20000));
    EXPECT_EQ(info["status"], 1);
    EXPECT_TRUE(servers->IsRunning());
    EXPECT_TRUE(std::filesystem::exists(PersistDir() / "server" / "thaichess.db"));
    EXPECT_FALSE(m.GetIdpUrl().empty());
    StopClient();
    EXPECT_FALSE(servers->IsRunning());
}

}  // namespace
