/*
 * Follows the start-up sequence from the server information request, through the master's
 * application connect, to the "connected" event or the popup that ends it. Answers and
 * configuration are set before StartClient, because the manager starts the sequence as soon as it
 * exists and reads the file written there. Running frames then moves it on, and the tests that
 * expect a refusal look at the first event recorded. Other tests cover the built-in defaults,
 * packaged data and stored preferences.
 */
#include "ClientFixture.h"
#include "framework/lang/TeskPref.h"

using namespace platform;

namespace {

using StartupTest = ClientFixture;

TEST_F(StartupTest, ConnectsThroughServerInformationAndTheApplicationConnect) {
    ClientManager& m = StartClient();
    // No frame has run since the manager was created, so no answer has been handled yet.
    EXPECT_EQ(m._connectState, ConnectState::Connecting);
    EXPECT_EQ(m._curScene, TCScene::Login);
    ASSERT_TRUE(WaitEvent("connected"));
    EXPECT_EQ(m._connectState, ConnectState::Connected);
    EXPECT_EQ(m._clientId, "client-1");
    EXPECT_EQ(m._serverDays, 20000);
    EXPECT_EQ(m._mserverPort, master.Port());
    EXPECT_EQ(m._policyVer, 3);
    EXPECT_TRUE(m.IsBetaVersion());

    auto infos = web.RequestsTo("/ServerInfo.php");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].query, "ct=0&v=1.1.10");
    auto appConnect = master.ReceivedWithId(1);
    ASSERT_EQ(appConnect.size(), 1u);
    TeskByte reader{appConnect[0]};
    reader.ResetPointer();
    // Skips the message id that ReceivedWithId matched on; the JSON text follows it as one string.
    reader.ReadByte();
    auto json = TeskJson::Parse(reader.ReadUTF8String());
    EXPECT_EQ(json["version"], "1.1.10");
    EXPECT_EQ(json["type"], 0);
    EXPECT_TRUE(m._adsMgr.IsInit());
    EXPECT_TRUE(m._adsMgr.IsTestAd());
}

TEST_F(StartupTest, WithoutAConfigurationFileTheBuiltInDefaultsApply) {
    // With false no AppConfig.json is written, so the fixture's config has no effect and the
    // client does not point at the fake web service.
    ClientManager& m = StartClient(false);
    EXPECT_EQ(m.GetConfigString("wserver"), "http://127.0.0.1:7580");
    EXPECT_EQ(m.GetConfigString("mserverIp"), "127.0.0.1");
    EXPECT_EQ(m.GetConfigInt("isAutoLogin"), 1);
    EXPECT_EQ(m.GetConfigInt("isAdEnable"), 1);
    EXPECT_EQ(m._webUrl, "http://127.0.0.1:7580");
}

TEST_F(StartupTest, ConfiguredClientTypeIsReportedInsteadOfThePlatforms) {
    config["clientType"] = 2;
    StartConnected();
    EXPECT_EQ(web.RequestsTo("/ServerInfo.php").at(0).query, "ct=2&v=1.1.10");
}

TEST_F(StartupTest, PackagedDataIsLoaded) {
    ClientManager& m = StartClient();
    // Pins the packaged item list: adding or removing an item there means changing this number.
    EXPECT_EQ(m._itemDic.size(), 14u);
    EXPECT_TRUE(m._itemDic.count(1001));
    EXPECT_FALSE(m._rudeWords.empty());
    EXPECT_EQ(m._defMatchConfig["p2"]["model"]["7"], "1021");
}

TEST_F(StartupTest, GraphicsIndexOutOfRangeIsClampedAndStoredBack) {
    // The file must exist before the engine points the preference store at the folder, and
    // StartClient creates only the parent directory.
    std::filesystem::create_directories(PersistDir() / "_persist");
    TestTempDir::WriteText(PrefPath(), R"({"graphicsInd":7})");
    ClientManager& m = StartClient();
    // The stored 7 becomes 4, both in the settings and in the engine's quality level.
    EXPECT_EQ(m._settingsData._graphicsInd, 4);
    EXPECT_EQ(App().GetEngine().GetQuality().GetQualityLevel(), 4);
}

// One row of the answer table. A negative clientType leaves the key out of the configuration, and
// expected is only the beginning of the event line, so the full popup text need not be repeated.
struct ServerInfoCase {
    const char* name;
    int status;
    std::string body;
    int isForceConnect;
    int clientType;
    const char* expected;  // event line
};

class ServerInfoAnswerTest : public ClientFixture, public ::testing::WithParamInterface<ServerInfoCase> {};

TEST_P(ServerInfoAnswerTest, DecidesHowToGoOn) {
    const ServerInfoCase& c = GetParam();
    web.Answer("/ServerInfo.php", c.status, c.body);
    config["isForceConnect"] = c.isForceConnect;
    if (c.clientType >= 0) {
        config["clientType"] = c.clientType;
    }
    ClientManager& m = StartClient();
    // The first event decides the case, whether it is a popup or "connected"; a wrong outcome
    // fails the comparison below instead of running into the timeout.
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); })) << c.name;
    EXPECT_EQ(events.front().substr(0, std::string(c.expected).size()), c.expected)
        << c.name << ": " << events.front();
    if (std::string(c.expected) == "connected") {
        EXPECT_EQ(m._connectState, ConnectState::Connected);
    }
}

// Builds the body of a server information answer. Info(2, 0, 0, 1) gives status 2, isBeta 0, isOld
// 0 and port 1, with policyVer fixed at 1.
std::string Info(int status, int isBeta, int isOld, int port) {
    return R"({"status":)" + std::to_string(status) + R"(,"isBeta":)" + std::to_string(isBeta) +
           R"(,"isOld":)" + std::to_string(isOld) + R"(,"port":)" + std::to_string(port) +
           R"(,"policyVer":1})";
}

// Port 1 will do in these rows: each one ends in a popup or in offline mode before a master
// connection is needed.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerInfoAnswerTest,
    ::testing::Values(
        ServerInfoCase{"no answer", 500, "", 0, -1, "popup:SID_FAIL:Could not connect"},
        ServerInfoCase{"not json", 200, "<html>", 0, -1, "popup:SID_FAIL:Could not connect"},
        ServerInfoCase{"maintenance", 200, Info(2, 0, 0, 1), 0, -1, "popup:SID_ALERT:The server is under"},
        ServerInfoCase{"old version", 200, Info(1, 0, 1, 1), 0, -1, "popup:SID_FAIL:A new version"},
        ServerInfoCase{"ios beta goes offline even when old", 200, Info(1, 1, 1, 1), 0, 4, "connected"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "no answer" becomes
        // "no_answer".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(StartupTest, MaintenanceWithForceConnectConnectsAnyway) {
    // Status 2 and isOld 1 would each stop an ordinary start, as the table above shows; the forced
    // one passes both. It goes on to the master, so the real port is needed here.
    web.On("/ServerInfo.php", [this](const FakeWebService::Request&) {
        return FakeWebService::Reply{200, Info(2, 0, 1, master.Port())};
    });
    config["isForceConnect"] = 1;
    ClientManager& m = StartConnected();
    EXPECT_FALSE(m._isOfflineMode);
}

TEST_F(StartupTest, IosBetaEntersOfflineModeWithoutAMasterConnection) {
    web.Answer("/ServerInfo.php", 200, Info(1, 1, 1, 1));
    config["clientType"] = 4;
    ClientManager& m = StartConnected();
    EXPECT_TRUE(m._isOfflineMode);
    // "connected" is raised in offline mode too, so the missing master client is what tells the
    // two apart.
    EXPECT_FALSE(m.GetMasterClient());
}

TEST_F(StartupTest, OldVersionPopupLeadsToTheConnectFailureAndTheStorePage) {
    web.Answer("/ServerInfo.php", 200, Info(1, 0, 1, 1));
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    // Calls the popup's answer handler directly. The exit event must be there on return, as no
    // frame runs before the check.
    Manager().OnQuitPopSel(TeskSelect::Yes, {});
    EXPECT_TRUE(HasEvent("exit"));
}

TEST_F(StartupTest, PassedShutdownStopsTheSequenceUnlessForced) {
    for (int force : {0, 1}) {
        // A popup left from the unforced round would end the next wait at once.
        events.clear();
        // Tick 1000 is long past, so the announced shutdown counts as already reached.
        master.SetAppConnectRes(R"({"clientId":"c","serverDays":1,"serverDownTick":1000,"isAllowConfig":1})");
        config["isForceConnect"] = force;
        ClientManager& m = StartClient();
        if (force) {
            EXPECT_TRUE(WaitEvent("connected"));
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
            EXPECT_EQ(events.front().rfind("popup:SID_ALERT:The server is under", 0), 0u) << events.front();
            // The popup does not reset the state: the sequence simply stays where it stopped.
            EXPECT_EQ(m._connectState, ConnectState::Connecting);
        }
        StopClient();
    }
}

TEST_F(StartupTest, UnreadableApplicationConnectIsReportedAndTreatedAsAVersionMismatch) {
    master.SetAppConnectRes("not json");
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front().rfind("popup:SID_FAIL:A new version", 0), 0u) << events.front();
    // The popup can come before the report has reached the web service, so frames keep running
    // until it does.
    ASSERT_TRUE(WaitWeb("/ErrorReport.php", 1));
    EXPECT_EQ(web.RequestsTo("/ErrorReport.php")[0].body.rfind("[AppConnectRes]\t[None]\tid:0\t", 0), 0u);
}

TEST_F(StartupTest, RefusedLocalConfigurationFallsBackToTheBuiltInDefaults) {
    master.SetAppConnectRes(
        R"({"clientId":"c","serverDays":1,"serverDownTick":0,"isAllowConfig":0,"adSrcFlag":0})");
    // Both values are the opposite of the built-in 1, so the checks can tell the defaults from the
    // refused file.
    config["isAdEnable"] = 0;
    config["isAutoLogin"] = 0;
    ClientManager& m = StartConnected();
    EXPECT_TRUE(m._adsMgr.IsEnable());
    EXPECT_EQ(m._adsMgr.GetAdSrcFlag(), -1);
    EXPECT_EQ(m.GetConfigInt("isAutoLogin"), 1);
    EXPECT_EQ(m._webUrl, web.Url());  // read at start-up, kept
}

TEST_F(StartupTest, LoadSceneSavesPreferencesAndEndsBackgroundMode) {
    ClientManager& m = StartConnected();
    // Sets the value through the store only; the file read below shows that LoadScene itself wrote
    // it out, without a frame in between.
    TeskPref::SetInt("probe", 5);
    m.LoadScene(TCScene::Home);
    EXPECT_EQ(m._curScene, TCScene::Home);
    EXPECT_NE(TestTempDir::ReadText(PrefPath()).find("\"probe\":5"), std::string::npos);
    // The manager's _curScene changes at once, while the engine's active scene is checked after a
    // frame has run.
    App().Step();
    EXPECT_EQ(App().GetEngine().GetActiveScene().GetName(), "Home");
}

}  // namespace
