/*
 * Runs the session command line against the fixture's fake web service and master server, then
 * checks the exit status and the printed lines. The command reads its settings from a file that
 * Args writes, so a test must change config before it calls Args. Runs within one test share a
 * data directory, which is how a second run can use the login stored by the first. The tests
 * expect status 0 for a completed session, 1 for a failure shown to the user and 2 for a usage
 * error.
 */
#include "CliRun.h"
#include "ClientFixture.h"

using namespace platform;

namespace {

class SessionCliTest : public ClientFixture {
protected:
    void SetUp() override {
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        TeskLang::LoadLanguageResource("en");
    }
    std::string Args(const std::string& commands) {
        TestTempDir::WriteText(dir.Path() / "config.json", TeskJson::ToText(config));
        return "session --timeout 10 --data-dir " + (dir.Path() / "cli").string() + " --config " +
               (dir.Path() / "config.json").string() + " " + commands;
    }
    static std::string Port(int port) { return std::to_string(port); }
};

TEST_F(SessionCliTest, ShowsThePathFromServerInformationToTheLoginResult) {
    CliRun run = RunCli(Args("login-email a@b.co pw1234"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "server-info status=1 isBeta=0 isOld=0 port=" + Port(master.Port()) +
                              " policyVer=3\n"
                              "connected clientId=client-1 serverDays=20000\n"
                              "login ok id=42 name=Somchai\n"
                              "end status=0\n");
    // The stored login then logs in automatically, with the token protected.
    EXPECT_EQ(TestTempDir::ReadText(dir.Path() / "cli" / "_persist" / "pref.json").find("token-42"),
              std::string::npos);
    // No credentials are given, so this run depends on what the first one left in the same data
    // directory.
    CliRun again = RunCli(Args("auto-login"));
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("login ok id=42"), std::string::npos);
    EXPECT_EQ(TeskJson::Parse(web.RequestsTo("/ReLogin.php").at(0).body)["loginToken"], "token-42");
}

TEST_F(SessionCliTest, ReportsTheFailureTheClientShows) {
    struct Case {
        const char* name;
        // Runs just before the command and captures the fixture, so it can change config, the web
        // answers or the master.
        std::function<void()> arrange;
        std::string commands;
        std::string expectedLine;
    };
    const Case cases[] = {
        {"server down", [this] { config["wserver"] = "http://127.0.0.1:1"; }, "login-email a@b.co pw1234",
         "popup SID_FAIL: " + TeskLang::Translate("SID_CONNECT_FAIL")},
        {"maintenance", [this] { web.Answer("/ServerInfo.php", 200, R"({"status":2})"); },
         "login-email a@b.co pw1234", "popup SID_ALERT: " + TeskLang::Translate("SID_SRV_DOWN")},
        {"wrong password", [this] { web.Answer("/Login.php", 200, R"({"err":3})"); },
         "login-email a@b.co pw1234", "login failed: " + TeskLang::Translate("SID_EMAIL_PW_WRONG")},
        {"killed after login",
         [this] {
             // The login is accepted and the clients are dropped 300 ms later from another thread,
             // so the answer can go out first and the loss falls into the wait that follows the
             // login.
             master.SetLoginAnswer([this](uint32_t, const std::string&) {
                 std::thread([this] {
                     std::this_thread::sleep_for(std::chrono::milliseconds(300));
                     master.DropClients();
                 }).detach();
                 return MasterBytes::LoginOk("Somchai");
             });
         },
         "login-email a@b.co pw1234 wait 5", "popup SID_FAIL: " + TeskLang::Translate("SID_DISCONNECTED")},
    };
    // Cases edit the shared config. Without this copy the unreachable wserver of the first case
    // would stay in place for the others.
    const JsonNode original = config;
    for (const Case& c : cases) {
        config = original;
        // Drops the answers set by an earlier case; otherwise the maintenance status would stop
        // the wrong-password case before its login.
        web.On("/ServerInfo.php", nullptr);
        web.On("/Login.php", nullptr);
        master.SetLoginAnswer(nullptr);
        c.arrange();
        CliRun run = RunCli(Args(c.commands));
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        // The added newline makes the expected text reach the end of its line, so a longer message
        // does not match.
        EXPECT_NE(run.output.find(c.expectedLine + "\n"), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("end status=1\n"), std::string::npos) << c.name;
    }
}

TEST_F(SessionCliTest, UsageErrorsExitWithTwo) {
    // An unknown command, a login without its password and a wait whose argument is not a number.
    for (const char* commands : {"dance", "login-email onlyone", "wait soon"}) {
        CliRun run = RunCli(Args(commands));
        EXPECT_EQ(run.status, 2) << commands << "\n" << run.output;
    }
    EXPECT_EQ(RunCli("session login-email a b").status, 2);  // --data-dir missing
}

}  // namespace
