/*
 * Runs the client session against in-process fake servers and checks what it does when the app
 * goes to the background, stays away too long or loses a connection. Results are read from the
 * session's state, from the recorded events and from how many clients a server still counts. The
 * way of waiting matters: PumpUntil, PumpFor and WaitEvent run main-thread frames, while
 * NetTestWait runs none and so shows what other threads do alone. An event that must not come is
 * looked for after a fixed time of pumping.
 */
#include "ClientFixture.h"
#include "framework/lang/TeskPref.h"
#include "framework/util/TeskDateTime.h"
#include "platform/headless/HeadlessSystem.h"
#include "ui/audio/AudioManager.h"

using namespace platform;

namespace {

using namespace std::chrono_literals;

// A phone client on a hand-driven clock whose background timer ticks every
// 10 ms of real time.
class BackgroundTest : public ClientFixture {
protected:
    // The clock starts at the present time and then moves only through Advance, while the timer
    // ticks in real time. An absence of six minutes is therefore noticed within milliseconds. The
    // options are filled in here because the client is started later, in each test.
    BackgroundTest() : ClientFixture(RuntimePlatform::Android), clock(TeskDateTime::UtcNow()) {
        options.clock = &clock;
        options.bgTimerIntervalMs = 10;
    }
    // The frame after the change lets the app handle it before the test looks at the result.
    void Pause(bool paused) {
        if (paused)
            App().GetBackend().Pause();
        else
            App().GetBackend().Resume();
        App().Step();
    }
    void Advance(std::chrono::seconds by) { clock.Advance(std::chrono::duration_cast<TeskTicks>(by)); }

    TeskManualClock clock;
};

TEST_F(BackgroundTest, PausingStartsBackgroundModeOnceAndResumingEndsIt) {
    ClientManager& m = StartConnected();
    Pause(true);
    EXPECT_TRUE(m.IsBgMode());
    EXPECT_TRUE(HasEvent("bg:1"));
    EXPECT_TRUE(AudioManager::Instance()->IsMute());
    const int64_t deadline = m.GetBgTime();
    // The deadline is a point in time, not a remaining span; exact equality works because the
    // clock stands still.
    EXPECT_EQ(deadline, clock.AppTimeMs() + ClientManager::BG_TIMEOUT);
    Advance(30s);
    // Thirty seconds have passed, so a deadline set anew would differ from the first by that much.
    m.OnApplicationPause(true);  // a second pause does not move the deadline
    EXPECT_EQ(m.GetBgTime(), deadline);
    Pause(false);
    EXPECT_FALSE(m.IsBgMode());
    EXPECT_TRUE(HasEvent("bg:0"));
    EXPECT_FALSE(AudioManager::Instance()->IsMute());
}

TEST_F(BackgroundTest, ResumingJustBeforeTheTimeOutKeepsTheConnection) {
    ClientManager& m = StartConnected();
    Pause(true);
    // The limit lies between this absence and the six minutes used in the tests below.
    Advance(4min + 59s);
    // In 100 ms the 10 ms timer can tick several times, so a time-out that came too early would
    // show.
    PumpFor(100);
    Pause(false);
    PumpFor(50);
    EXPECT_EQ(m._connectState, ConnectState::Connected);
    EXPECT_TRUE(m.GetMasterClient());
    EXPECT_EQ(master.ClientCount(), 1u);
    EXPECT_FALSE(HasEvent("popup:SID_DISCONNECTED:" + TeskLang::Translate("SID_AWAY_TOO_LONG")));
}

TEST_F(BackgroundTest, AwayTooLongGivesUpTheConnectionAndItsOkReconnectsThroughTheLoginScene) {
    ClientManager& m = StartConnected();
    // Set by hand so that its reset below shows that giving up the connection also drops the load
    // state.
    m._loadData._isItemLoad = true;
    TeskPref::SetInt("probe", 1);
    Pause(true);
    Advance(6min);
    // The timer closes the transport on its own thread while the main thread
    // keeps running frames (and reading the manager's state).
    ASSERT_TRUE(PumpUntil([&] { return master.ClientCount() == 0; }));
    // Nothing in the test saves the preferences, so finding the value on disk shows that the
    // time-out wrote them, as a phone may end a background app at any moment.
    EXPECT_NE(TestTempDir::ReadText(PrefPath()).find("\"probe\":1"), std::string::npos);
    const std::string away = "popup:SID_DISCONNECTED:" + TeskLang::Translate("SID_AWAY_TOO_LONG");
    ASSERT_TRUE(WaitEvent(away));
    EXPECT_FALSE(m.GetMasterClient());
    EXPECT_FALSE(m._loadData._isItemLoad);
    EXPECT_TRUE(m.IsBgMode());  // until the resume or the next scene load
    // Giving up the connection on purpose is told by its own popup and not reported as a loss.
    EXPECT_FALSE(HasEvent("master-lost"));

    // Removes the first "connected", so the wait below can only be met by the new connection.
    events.clear();
    m.OnReconnectPopSel(TeskSelect::Yes, {});
    EXPECT_EQ(m._connectState, ConnectState::Connecting);
    EXPECT_EQ(m._curScene, TCScene::Login);
    EXPECT_FALSE(m.IsBgMode());
    ASSERT_TRUE(WaitEvent("connected"));
    // One request from the first start and one from the reconnect, which goes through the login
    // scene and asks for the server again.
    EXPECT_EQ(web.RequestsTo("/ServerInfo.php").size(), 2u);
}

// With the frame loop stopped (as on a phone in the background) the timer
// alone still lets go of the connection; the rest waits for the main thread.
TEST_F(BackgroundTest, TheTimerClosesTheConnectionWithoutTheMainThread) {
    ClientManager& m = StartConnected();
    Pause(true);
    Advance(6min);
    // No frames run during this wait, so only the timer's thread can have closed the connection.
    ASSERT_TRUE(NetTestWait([&] { return master.ClientCount() == 0; }));
    EXPECT_TRUE(m.GetMasterClient());  // dropped on the main thread, later
    const std::string away = "popup:SID_DISCONNECTED:" + TeskLang::Translate("SID_AWAY_TOO_LONG");
    // The popup belongs to the main thread; it appears once WaitEvent runs frames again.
    EXPECT_FALSE(HasEvent(away));
    ASSERT_TRUE(WaitEvent(away));
    EXPECT_FALSE(m.GetMasterClient());
    EXPECT_FALSE(HasEvent("master-lost"));
}

TEST_F(BackgroundTest, NativeMessagesDriveBackgroundMode) {
    ClientManager& m = StartConnected();
    m.AndroidMsg("1");
    EXPECT_TRUE(m.IsBgMode());
    // Sent while in the background, so text that is not a number must leave the mode as it is.
    m.AndroidMsg("abc");
    EXPECT_TRUE(m.IsBgMode());
    m.AndroidMsg("2");
    EXPECT_FALSE(m.IsBgMode());
    // These two only have to be accepted without throwing; no state is checked after them.
    m.AndroidMsg("3");
    m.IosMessage("hello");
}

TEST_F(BackgroundTest, BackKeyOpensAndClosesTheExitQuestionOnlyInLoginAndHome) {
    ClientManager& m = StartConnected();
    App().GetBackend().PressKey(KeyCode::Escape);
    App().Step();
    EXPECT_TRUE(HasEvent("popup:SID_EXIT:" + TeskLang::Translate("SID_EXIT_QUES")));
    EXPECT_NE(m.GetExitPopup(), nullptr);
    App().GetBackend().PressKey(KeyCode::Escape);
    App().StepFrames(2);
    EXPECT_EQ(m.GetExitPopup(), nullptr);
    events.clear();
    // Only the field is changed and no scene is loaded, which is enough to make the key do
    // nothing.
    m._curScene = TCScene::Play;
    App().GetBackend().PressKey(KeyCode::Escape);
    App().Step();
    EXPECT_TRUE(events.empty());
}

class WindowsPlayerTest : public ClientFixture {
protected:
    WindowsPlayerTest() : ClientFixture(RuntimePlatform::WindowsPlayer) {}
};

TEST_F(WindowsPlayerTest, PausingDoesNothing) {
    ClientManager& m = StartConnected();
    // The same backend call that starts background mode on Android; only the platform differs.
    App().GetBackend().Pause();
    App().Step();
    EXPECT_FALSE(m.IsBgMode());
    EXPECT_FALSE(HasEvent("bg:1"));
}

using ConnectionLossTest = ClientFixture;

TEST_F(ConnectionLossTest, LosingAnEstablishedConnectionShowsDisconnectedAndLeaves) {
    ClientManager& m = StartConnected();
    master.DropClients();
    ASSERT_TRUE(WaitEvent("master-lost"));
    // A connection that had been up ends in None, while one that never came up ends in Error, as
    // the next test shows.
    EXPECT_EQ(m._connectState, ConnectState::None);
    EXPECT_TRUE(HasEvent("popup:SID_FAIL:" + TeskLang::Translate("SID_DISCONNECTED")));
    // Gives the popup's answer straight to its handler, without a click.
    m.OnQuitPopSel(TeskSelect::Yes, {});
    EXPECT_TRUE(HasEvent("exit"));
    EXPECT_TRUE(App().GetEngine().GetApplication().IsQuitRequested());
    EXPECT_FALSE(m.GetMasterClient());
}

TEST_F(ConnectionLossTest, AConnectionThatNeverCameUpIsReportedAsAConnectFailure) {
    // Stopped before the client starts, so connecting must fail, while the web server still
    // answers and can take the error report.
    master.Stop();
    ClientManager& m = StartClient();
    ASSERT_TRUE(WaitEvent("master-lost", 20000));
    EXPECT_EQ(m._connectState, ConnectState::Error);
    EXPECT_TRUE(HasEvent("popup:SID_FAIL:" + TeskLang::Translate("SID_CONNECT_FAIL")));
    ASSERT_TRUE(WaitWeb("/ErrorReport.php"));
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the report is left open.
    EXPECT_EQ(web.RequestsTo("/ErrorReport.php")[0].body.rfind("[Connect]\t[None]\tid:0\tisIpv6:False\t", 0),
              0u);
}

TEST_F(ConnectionLossTest, InSceneModeALostConnectionIsIgnored) {
    config["isSceneMode"] = 1;
    ClientManager& m = StartConnected();
    master.DropClients();
    PumpFor(300);
    EXPECT_FALSE(HasEvent("master-lost"));
    // The state stays Connected although the server has dropped the client.
    EXPECT_EQ(m._connectState, ConnectState::Connected);
}

TEST_F(ConnectionLossTest, InThePlaySceneNoPopupIsShownAndReconnectPlayGoesStraightBack) {
    ClientManager& m = StartConnected();
    m._curScene = TCScene::Play;
    master.DropClients();
    ASSERT_TRUE(WaitEvent("master-lost"));
    // The exact count is what rules out a popup of any kind.
    EXPECT_EQ(events.size(), 2u);  // connected, master-lost: no popup
    events.clear();
    m.ReconnectPlay();
    EXPECT_TRUE(m._joinRoomInfo._isReconnect);
    EXPECT_TRUE(m._isNeedReloadCha);
    EXPECT_EQ(m._curScene, TCScene::Play);
    ASSERT_TRUE(WaitEvent("connected"));
    // Still the single request of the first start: this way back skips the server lookup that the
    // login scene makes.
    EXPECT_EQ(web.RequestsTo("/ServerInfo.php").size(), 1u);
    // Message 1 arrives once for each of the two connections.
    EXPECT_EQ(master.ReceivedWithId(1).size(), 2u);
}

TEST_F(ConnectionLossTest, MasterDisconnectRaisesNothing) {
    ClientManager& m = StartConnected();
    m.MasterDisconnect();
    EXPECT_EQ(m._connectState, ConnectState::None);
    ASSERT_TRUE(NetTestWait([&] { return master.ClientCount() == 0; }));
    // Leaves time for a late loss report, which would be wrong after a disconnect the client asked
    // for.
    PumpFor(200);
    EXPECT_FALSE(HasEvent("master-lost"));
    m.SendMasterData(ByteArray{21});  // dropped without a connection
}

TEST_F(ConnectionLossTest, HostConnectionEventsAreRelayed) {
    FakeMaster host;
    ClientManager& m = StartConnected();
    int connected = 0, lost = 0;
    std::vector<int> received;
    m._onHostConnected.Add([&] { ++connected; });
    m._onHostDisconnected.Add([&] { ++lost; });
    m._onHostMsgReceived.Add([&](const TeskNetPacket& p) {
        // The read position is set back to the start so that the first byte, 77 here, is what gets
        // recorded.
        p._frame->_streamData.ResetPointer();
        received.push_back(p._frame->_streamData.ReadByte());
    });
    m.HostConnect("127.0.0.1", "", host.Port());
    ASSERT_TRUE(PumpUntil([&] { return connected == 1; }));
    m.SendHostData(ByteArray{9, 9});
    // The fake server knows a message by its first byte, here the first of the two nines.
    ASSERT_TRUE(host.WaitForMessage(9));
    host.Push(ByteArray{77});
    ASSERT_TRUE(PumpUntil([&] { return received == std::vector<int>{77}; }));
    host.DropClients();
    ASSERT_TRUE(PumpUntil([&] { return lost == 1; }));
    m.HostDisconnect();
    EXPECT_FALSE(m.GetHostClient());
}

TEST_F(ConnectionLossTest, ExitClosesBothConnectionsAndQuits) {
    FakeMaster host;
    ClientManager& m = StartConnected();
    m.HostConnect("127.0.0.1", "", host.Port());
    // Without this wait the host might never have counted a client, and the zero at the end would
    // prove nothing.
    ASSERT_TRUE(host.WaitForClients(1));
    m._loadData._isChaItemLoad = true;
    m.Exit();
    EXPECT_FALSE(m.GetMasterClient());
    EXPECT_FALSE(m.GetHostClient());
    EXPECT_FALSE(m._loadData._isChaItemLoad);
    EXPECT_TRUE(App().GetEngine().GetApplication().IsQuitRequested());
    // The servers notice the closing on their own time, so the counts are waited for instead of
    // read at once.
    EXPECT_TRUE(NetTestWait([&] { return master.ClientCount() == 0 && host.ClientCount() == 0; }));
}

}  // namespace
