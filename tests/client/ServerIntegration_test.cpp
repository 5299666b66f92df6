// The client against the real reference servers (the server library, started
// in this process on OS-assigned ports with the test hooks and the sign-in
// simulator on), in process and through thaichess-cli.
#include <httplib.h>

#include <fstream>
#include <sstream>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "CliRun.h"
#include "ClientFixture.h"
#include "server/app/ServerRuntime.h"
#include "tools/embedded/ReferenceServers.h"

using namespace platform;

namespace {

// Runs the client against servers that listen on real ports. A test calls StartServer() before it
// starts a client; the helpers then go through the sign-up and login steps or query the servers
// over the admin listener. The handle stays null in tests that start no server this way.
class ServerIntegrationTest : public ClientFixture {
protected:
    // Port 0 lets the system choose, so tests do not collide on fixed ports. The real numbers are
    // known only once the servers run, and the web and sign-in addresses are then written into
    // config. A client started before this would not get them.
    void StartServer() {
        ServerConfig serverConfig;
        serverConfig.dataDir = dir.Path() / "server";
        serverConfig.webPort = 0;
        serverConfig.adminPort = 0;
        serverConfig.idpPort = 0;
        serverConfig.masterPort = 0;
        serverConfig.hostPort = 0;
        // CaptchaOf() needs the hooks, since it asks the server for the code that a player would
        // read from the image.
        serverConfig.testHooks = true;
        server = StartServers(serverConfig);
        config["wserver"] = "http://127.0.0.1:" + std::to_string(server->Ports().web);
        config["idpServer"] = "http://127.0.0.1:" + std::to_string(server->Ports().idp);
    }
    // Everything the servers have logged so far.
    std::string ServerLogText() const {
        // Reads all files anew on each call, so it can be polled. Directory order is not fixed:
        // search the text for a line, but do not rely on the order of lines from different files.
        std::string text;
        const auto logDir = dir.Path() / "server" / "log";
        if (!std::filesystem::exists(logDir)) return text;
        for (const auto& entry : std::filesystem::directory_iterator(logDir)) {
            std::ifstream in(entry.path());
            std::ostringstream content;
            content << in.rdbuf();
            text += content.str();
        }
        return text;
    }
    // Waits for the captcha of the pending operation and reads its code
    // through the test hooks.
    std::string CaptchaCode(ClientManager& m, TCAccessType type) {
        // The event ends in a part that varies, so only its start is compared, such as
        // "captcha:5:" for a guest login. Events left from an earlier captcha of the same type
        // would match at once.
        const std::string prefix = "captcha:" + std::to_string(static_cast<int>(type)) + ":";
        EXPECT_TRUE(PumpUntil([&] {
            return std::any_of(events.begin(), events.end(),
                               [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        }));
        // The access key is read after the event, when it is the key that this captcha belongs to.
        return CaptchaOf(m._loginData._gkey);
    }
    // A new e-mail account, logged in on the master.
    void SignUp(ClientManager& m, const std::string& email, const std::string& pw) {
        m.RequestAccessSignUp();
        // CaptchaCode() is an argument, so it has pumped the client and fetched the code before
        // the sign-up is sent. The access request above must come first, as it starts the captcha.
        m.RequestWebSignUp(email, pw, CaptchaCode(m, TCAccessType::SignUp));
        ASSERT_TRUE(WaitEvent("login:1:", 20000)) << (events.empty() ? "" : events.back());
    }
    void LogInAsGuest(ClientManager& m) {
        m.RequestAccessGuestLogin();
        m.RequestGuestLogin(CaptchaCode(m, TCAccessType::Guest));
        ASSERT_TRUE(WaitEvent("login:1:", 20000)) << (events.empty() ? "" : events.back());
    }
    // A fresh client process state: no events, default options.
    ClientManager& RestartClient() {
        // The data directory is kept, so saved preferences are still there for the new client.
        // Callers go on with the returned reference, not with the one to the stopped client.
        StopClient();
        events.clear();
        options = {};
        return StartConnected();
    }
    std::string CliArgs(const std::string& commands) {
        // The file is written on each call from the current config, so StartServer() must have
        // filled in the addresses. The tool gets a data directory of its own and does not see the
        // preferences of the client in this process.
        TestTempDir::WriteText(dir.Path() / "cli-config.json", TeskJson::ToText(config));
        return "session --timeout 20 --data-dir " + (dir.Path() / "cli").string() + " --config " +
               (dir.Path() / "cli-config.json").string() + " " + commands;
    }
    // The stored error reports, through the admin listener.
    JsonNode Reports() {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        // The server leaves its admin token in a file; trailing line ends are cut off because they
        // would break the header.
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Get("/admin/reports", {{"Authorization", "Bearer " + token}});
        // A failed request gives an empty array, so a caller that polls simply tries again.
        if (!res || res->status != 200) return JsonNode::array();
        auto node = TeskJson::TryParse(res->body);
        return node && node->is_array() ? *node : JsonNode::array();
    }
    // A POST to the admin listener; true when it answers 200.
    bool AdminPost(const std::string& path, const std::string& body) {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Post(path.c_str(), {{"Authorization", "Bearer " + token}}, body, "application/json");
        // The result is empty when no connection was made, so it is tested before the status is
        // read.
        return res && res->status == 200;
    }
    // The captcha code of an access key, through the test hooks.
    std::string CaptchaOf(const std::string& gkey) {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Get(("/admin/captcha?gkey=" + gkey).c_str(), {{"Authorization", "Bearer " + token}});
        // Any failure gives an empty code, which then shows up as a refused login in the test that
        // asked for it.
        if (!res || res->status != 200) return {};
        auto node = TeskJson::TryParse(res->body);
        return node ? TeskJson::GetString(*node, "code") : std::string();
    }
    void TearDown() override {
        // The client goes first, so it does not see its master vanish. Both stops may come on top
        // of an earlier one, because some tests stop the client or the server themselves, and a
        // test may also have started no client at all.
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
    // Compared with the port the server reports, which the client has taken from the answer.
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
    // The wait above matches any captcha event of this type, including the one that says there is
    // no image, so that case is ruled out here.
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
    // Done step by step rather than with SignUp(), but in the same order: access key, captcha,
    // sign-up, login on the master.
    m.RequestWebSignUp("player@example.com", "secret12", CaptchaOf(m._loginData._gkey));
    ASSERT_TRUE(WaitEvent("login:1:", 20000)) << (events.empty() ? "" : events.back());
    EXPECT_NE(m._loginData._userId, 0u);
    // The server makes up the token, so it is copied here to be searched for in the preference
    // file and compared after the restart.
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
    // Logging in with the stored token does not replace it.
    EXPECT_EQ(again._loginData._loginToken, token);
}

TEST_F(ServerIntegrationTest, ErrorReportsAreStoredVerbatim) {
    StartServer();
    ClientManager& m = StartClient();
    PumpFor(100);
    // A fixed id makes the expected text predictable: the report has tab-separated parts, the
    // third of which is "id:12".
    m._playerData._id = 12;
    m.SendWebErrorReport("StartBgMode", "mute failed");
    // The report is sent in the background, so the stored list is asked for again until the text
    // turns up.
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
        // Binding to port 0 yields a free port number. The acceptor closes at the end of the
        // block, so that nothing answers at the address the client is given.
        asio::io_context io;
        asio::ip::tcp::acceptor probe(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = probe.local_endpoint().port();
    }
    config["wserver"] = "http://127.0.0.1:" + std::to_string(port);
    // The test keeps its own share of the servers, so it can still ask whether they run after the
    // client is gone.
    auto servers = std::make_shared<ReferenceServers>();
    options.embeddedServers = servers;
    JsonNode info;
    ClientManager& m = StartClient();
    m._onServerInfo.Add([&](const JsonNode& node) { info = node; });
    ASSERT_TRUE(PumpUntil([&] { return !info.is_null(); }, 20000));
    EXPECT_EQ(info["status"], 1);
    EXPECT_TRUE(servers->IsRunning());
    EXPECT_TRUE(std::filesystem::exists(PersistDir() / "server" / "thaichess.db"));
    // This test sets no sign-in address in config, so the client must have it from the servers it
    // started.
    EXPECT_FALSE(m.GetIdpUrl().empty());
    StopClient();
    // Stopping the client stops the servers that it started.
    EXPECT_FALSE(servers->IsRunning());
}

TEST_F(ServerIntegrationTest, AMasterPortTakenSinceTheClientLookedFallsBackToAnyFreePort) {
    asio::io_context io;
    // Stays open until the test ends, unlike the probe in the test above, so the port is really in
    // use when the servers ask for it.
    asio::ip::tcp::acceptor taken(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int takenPort = taken.local_endpoint().port();
    ReferenceServers servers;
    IEmbeddedServers::StartRequest request;
    request.dataDir = (dir.Path() / "embedded").string() + "/";
    request.masterPort = takenPort;
    const auto started = servers.Start(request);
    // A taken port is no reason to fail: the start succeeds and reports the port that was used
    // instead.
    ASSERT_TRUE(started.has_value());
    EXPECT_NE(started->masterPort, 0);
    EXPECT_NE(started->masterPort, takenPort);
    EXPECT_NE(started->webPort, 0);
    servers.Stop();
}

TEST_F(ServerIntegrationTest, AGuestLogsInWithTheCaptchaOfItsAccessKey) {
    StartServer();
    ClientManager& m = StartConnected();
    LogInAsGuest(m);
    EXPECT_EQ(m._loginData._userType, UserType::Guest);
    EXPECT_NE(m._loginData._userId, 0u);
    EXPECT_FALSE(m._loginData._loginToken.empty());
    // The master's player data and the web login name the same account.
    EXPECT_EQ(m._playerData._id, m._loginData._userId);

    // A wrong code is refused and logs nobody in.
    ClientManager& again = RestartClient();
    again.RequestAccessGuestLogin();
    const std::string code = CaptchaCode(again, TCAccessType::Guest);
    // Sends AAAAA, or BBBBB if that happens to be the right code, so the code is sure to be wrong.
    again.RequestGuestLogin(code == "AAAAA" ? "BBBBB" : "AAAAA");
    EXPECT_TRUE(WaitEvent("login:2:" + TeskLang::Translate("SID_CAPTCHA_WRONG"), 20000))
        << (events.empty() ? "" : events.back());
    EXPECT_EQ(again._loginData._userId, 0u);
}

// The client asks the servers' sign-in simulator for a token as the real
// providers' adapters will, and the web service verifies it with the
// simulator's key. The same person on the same device gets the same account
// again; the two providers give two accounts.
TEST_F(ServerIntegrationTest, BothSimulatedSignInProvidersLogInEndToEnd) {
    StartServer();
    // Splits a login in two: signIn gets a token from the simulator and waits until it is there,
    // logIn then hands it to the web service. Sending the login earlier would carry an empty
    // token.
    struct Provider {
        const char* name;
        UserType type;
        std::function<bool(ClientManager&)> signIn;
        std::function<void(ClientManager&)> logIn;
    };
    const Provider providers[] = {
        {"Google", UserType::Gg,
         [this](ClientManager& m) {
             m.GetGgLoginMgr()->Login(0.0f);
             return PumpUntil([&] { return !m.GetGgLoginMgr()->GetIdToken().empty(); });
         },
         [](ClientManager& m) { m.RequestGgLogin(); }},
        {"Facebook", UserType::Fb,
         [this](ClientManager& m) {
             m.GetFbLoginMgr()->Login();
             return PumpUntil([&] { return !m.GetFbLoginMgr()->GetAccessToken().empty(); });
         },
         [](ClientManager& m) { m.RequestFbLogin(); }},
    };
    std::vector<uint32_t> accounts;
    for (const Provider& provider : providers) {
        uint32_t first = 0;
        for (int round = 0; round < 2; ++round) {
            // Each round gets a fresh client, so the second sign-in cannot rest on what the first
            // left in memory. In the very first round there is no client to stop yet.
            ClientManager& m = RestartClient();
            ASSERT_TRUE(provider.signIn(m)) << provider.name;
            provider.logIn(m);
            ASSERT_TRUE(WaitEvent("login:1:", 20000))
                << provider.name << ": " << (events.empty() ? "" : events.back());
            EXPECT_EQ(m._loginData._userType, provider.type) << provider.name;
            ASSERT_NE(m._loginData._userId, 0u) << provider.name;
            // The first round only notes the account; the comparison below has its effect in the
            // second round.
            if (round == 0) first = m._loginData._userId;
            EXPECT_EQ(m._loginData._userId, first) << provider.name << " signed in again";
        }
        accounts.push_back(first);
    }
    EXPECT_NE(accounts[0], accounts[1]);
}

TEST_F(ServerIntegrationTest, LogoutRevokesTheLoginToken) {
    StartServer();
    ClientManager& m = StartConnected();
    LogInAsGuest(m);
    // A copy, because Logout() clears the client's login data and the token is needed again below.
    const LoginData loggedIn = m._loginData;
    ASSERT_FALSE(loggedIn._loginToken.empty());
    m.SendGameLogout();
    m.Logout();
    EXPECT_TRUE(m._loginData._loginToken.empty());
    // The web service ends the session the logout's cookie names.
    ASSERT_TRUE(PumpUntil(
        [&] { return ServerLogText().find("logout revoked 1 login token") != std::string::npos; }, 20000));

    // The old token no longer logs in, not even from a client that kept it.
    ClientManager& again = RestartClient();
    // Puts the old login into a new client, so that it is the server and not the client that has
    // to refuse it.
    again._loginData = loggedIn;
    again.RequestReLogin();
    EXPECT_TRUE(WaitEvent("login:2:" + TeskLang::Translate("SID_EMAIL_PW_WRONG"), 20000))
        << (events.empty() ? "" : events.back());
}

TEST_F(ServerIntegrationTest, AMasterKilledAfterLoginIsReportedAsLost) {
    StartServer();
    ClientManager& m = StartConnected();
    LogInAsGuest(m);
    server->Stop();
    // The loss is noticed first and then shown to the player; both are waited for, because they
    // come while the client is pumped.
    ASSERT_TRUE(WaitEvent("master-lost", 20000));
    EXPECT_TRUE(PumpUntil([&] {
        return std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.rfind("popup:SID_FAIL:" + TeskLang::Translate("SID_DISCONNECTED"), 0) == 0;
        });
    })) << (events.empty() ? "" : events.back());
    EXPECT_EQ(m._connectState, ConnectState::None);
}

// thaichess-cli against the real servers: an account made by the client in
// this process logs in from the terminal, and a master that goes away after
// the login is reported as the player would see it.
TEST_F(ServerIntegrationTest, TheSessionToolShowsThePathToTheLoginAndTheLostMaster) {
    TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
    // The tool's output is compared with texts that Translate() gives in this process, so English
    // is loaded here.
    TeskLang::LoadLanguageResource("en");
    StartServer();
    ClientManager& m = StartConnected();
    SignUp(m, "cli@example.com", "secret12");
    // Noted before the client is stopped; the tool must log in to this same account.
    const uint32_t account = m._loginData._userId;
    StopClient();

    const CliRun run = RunCli(CliArgs("login-email cli@example.com secret12"));
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string expected =
        "server-info status=1 isBeta=0 isOld=0 port=" + std::to_string(server->ReportedMasterPort()) +
        " policyVer=1\n";
    // The server information has to be the very first line; the later lines are searched for with
    // a line break in front, so they too must start a line.
    EXPECT_EQ(run.output.rfind(expected, 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\nconnected clientId="), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nlogin ok id=" + std::to_string(account) + " name="), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\nend status=0\n"), std::string::npos) << run.output;

    const CliRun wrong = RunCli(CliArgs("login-email cli@example.com wrong123"));
    // The exit status tells the outcome: 0 for the completed login above, 1 for a refused one.
    EXPECT_EQ(wrong.status, 1) << wrong.output;
    EXPECT_NE(wrong.output.find("login failed: " + TeskLang::Translate("SID_EMAIL_PW_WRONG") + "\n"),
              std::string::npos)
        << wrong.output;

    // In maintenance the tool shows what the player would see, and logs nobody in.
    ASSERT_TRUE(AdminPost("/admin/status", R"({"status":2})"));
    const CliRun maintenance = RunCli(CliArgs("login-email cli@example.com secret12"));
    EXPECT_EQ(maintenance.status, 1) << maintenance.output;
    EXPECT_NE(maintenance.output.find("popup SID_ALERT: " + TeskLang::Translate("SID_SRV_DOWN") + "\n"),
              std::string::npos)
        << maintenance.output;
    EXPECT_EQ(maintenance.output.find("login ok"), std::string::npos) << maintenance.output;
    // Back to normal service, since the next run has to reach its login.
    ASSERT_TRUE(AdminPost("/admin/status", R"({"status":1})"));

    // The servers stop as soon as the tool prints its login.
    const CliRun killed =
        RunCli(CliArgs("login-email cli@example.com secret12 wait 10"), [&](const std::string& line) {
            // Called with the tool's output while it still runs. The "wait 10" command keeps the
            // tool going after the login, so that it is there to notice the loss.
            if (line.rfind("login ok", 0) == 0) server->Stop();
        });
    EXPECT_EQ(killed.status, 1) << killed.output;
    // The whole line is matched, and the popup after it is the one for a lost connection.
    EXPECT_NE(killed.output.find("\ndisconnected\n"), std::string::npos) << killed.output;
    EXPECT_NE(killed.output.find("popup SID_FAIL: " + TeskLang::Translate("SID_DISCONNECTED") + "\n"),
              std::string::npos)
        << killed.output;
    EXPECT_NE(killed.output.find("end status=1\n"), std::string::npos) << killed.output;

    // And with the servers gone, the tool cannot connect.
    const CliRun down = RunCli(CliArgs("login-email cli@example.com secret12"));
    EXPECT_EQ(down.status, 1) << down.output;
    // The servers are still stopped from the run before. The connection never comes up, so the
    // popup is the one for a failed connect and not the one for a lost connection.
    EXPECT_NE(down.output.find("popup SID_FAIL: " + TeskLang::Translate("SID_CONNECT_FAIL") + "\n"),
              std::string::npos)
        << down.output;
}

}  // namespace
