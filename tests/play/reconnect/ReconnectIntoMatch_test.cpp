// Losing the master connection in the middle of an online match: the real
// client (login, home, lobby and play scenes, its manager) against the real
// servers in this process, with Bob as a second player speaking the master
// and host protocols directly. The drop is the developer key 4 or a real
// cut of the connection's socket; the question, then Yes (a forced re-login
// with the stored token, the host, the same game with the host's clocks),
// No, and a re-login the master refuses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "data/player/ClientRoomInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "home/HomeFixture.h"
#include "platform/engine/input/KeyCode.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessFen.h"
#include "server/host/HostHarness.h"
#include "support/RawMasterPlayer.h"

using namespace platform;

namespace {

// The local ports of this process's TCP connections to `port` (the
// listener's own accepted sockets are not among them), by descriptor.
std::map<int, int> ConnectionsTo(int port) {
    std::map<int, int> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof(local), peerLen = sizeof(peer);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        auto portOf = [](const sockaddr_storage& address) {
            if (address.ss_family == AF_INET)
                return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
            if (address.ss_family == AF_INET6)
                return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
            return uint16_t{0};
        };
        if (portOf(peer) == port && portOf(local) != port) found[fd] = portOf(local);
    }
    return found;
}

// "9:58" or "1:02:03" as seconds; -1 when it is no time.
int ShownSeconds(const std::string& text) {
    int total = 0, part = 0, fields = 0;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            part = part * 10 + (c - '0');
            digit = true;
        } else if (c == ':' && digit) {
            total = total * 60 + part;
            part = 0;
            digit = false;
            ++fields;
        } else {
            return -1;
        }
    }
    return digit && fields >= 1 ? total * 60 + part : -1;
}

// How Alice's connections go: the master dropped by the developer key 4 or
// by a cut of its socket (the question), or her own "Reconnect" button
// (its question; both connections are then given up on purpose).
enum class Drop { DeveloperKey, SocketCut, ReconnectButton };

class ReconnectIntoMatch : public HomeFixture {
protected:
    static constexpr const char* kSettings = "Canvas/Lobby/PlaySettingsDlg/Dialog/ContentPanel";
    static constexpr const char* kYesNoTitle = "Canvas/PopupYesNo/Dialog/TitlePanel/Title/Text";

    void SetUp() override {
        HomeFixture::SetUp();
        playController = [](GameObject& c) { c.AddComponent<PlayScene>(PlaySceneOptions{}); };
        config["isTestMode"] = 1;
    }
    void TearDown() override {
        bobHost.reset();
        bob.reset();
        HomeFixture::TearDown();
    }

    PlayScene* Play() { return PlayScene::Instance(); }
    bool Playing() {
        return M()._curScene == TCScene::Play && Play() && Play()->GetMatch() && Play()->IsLoadFin() &&
               Play()->GetMatch()->IsTurnStarted();
    }
    std::string Fen() {
        std::string fen, error;
        ThaiChessFen::Write(Play()->GetMatch()->GetCtrl()._data, fen, error);
        return fen;
    }
    int Shown(ThaiChessPlaySide side) {
        const char* path = side == ThaiChessPlaySide::Player1 ? "Canvas/PlayUI/P1Panel/Body/Notify/TimeTxt"
                                                              : "Canvas/PlayUI/P2Panel/Body/Notify/TimeTxt";
        return ShownSeconds(Text(path));
    }
    bool BobGot(TCHMsgId id, int count) {
        return PumpUntil([&] { return bobHost->Count(id) >= count; }, 20000);
    }

    // Bob is logged in on his own master connection before Alice starts, so
    // that a cut of "the other" master connection is Alice's.
    void BobLogsIn() {
        web = std::make_unique<friends_test::WebAccess>(server->Ports(), dir.Path() / "server");
        bob = std::make_unique<friends_test::RawPlayer>(server->Ports(), *web);
        ASSERT_TRUE(bob->LogIn("bob-device", "Bob"));
        TeskByteList req;
        req.Write(static_cast<uint8_t>(TCMMsgId::CHA_DATA_REQ));
        bob->master.Send(req.GetBytes());
        auto data = bob->master.Next(TCMMsgId::CHA_DATA_CONT);
        ASSERT_TRUE(data);
        bobToken = data->Reader().ReadUTF8String();
        for (const auto& [fd, local] : ConnectionsTo(server->ReportedMasterPort()))
            bobMasterPorts.insert(local);
        ASSERT_FALSE(bobMasterPorts.empty());
    }

    // Alice on her home scene asks for a quick match as the first side, Bob
    // takes it; both are in the room and the first turn (Alice's) starts.
    void StartMatch() {
        BobLogsIn();
        SignInToHome("Alice");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Ui().Click("Canvas/HomeUI/PlayPanel/PlayOnlineBt")) << Ui().GetLastError();
        ASSERT_TRUE(WaitShown("Canvas/Lobby/PlayOnlineDlg/Dialog/ContentPanel/QuickMatchBt"));
        ASSERT_TRUE(Ui().Click("Canvas/Lobby/PlayOnlineDlg/Dialog/ContentPanel/QuickMatchBt"));
        ASSERT_TRUE(WaitShown(std::string(kSettings) + "/SideRow"));
        ASSERT_TRUE(Ui().Click(std::string(kSettings) + "/SideRow/Side1Bt"));
        ASSERT_TRUE(Ui().Click(std::string(kSettings) + "/Buttons/PlayBt"));
        Frames(10);
        TeskByteList quick;
        quick.Write(static_cast<uint8_t>(TCMMsgId::CREATE_MATCH_REQ));
        RequestRoomInfo request;
        request._findInfo._playSide = ThaiChessPlaySide::Player2;
        request._findInfo._ratingType = RatingType::None;
        quick.WriteByteArray(request.ToByteData());
        bob->master.Send(quick.GetBytes());
        auto ready = bob->master.Next(TCMMsgId::ROOM_READY_JOIN);
        ASSERT_TRUE(ready);
        TeskByte reader = ready->Reader();
        reader.ReadUTF8String();
        reader.ReadUTF8String();
        const int32_t port = reader.ReadInt();
        const auto room = ClientRoomInfo::CreateFromByteData(reader);
        ASSERT_TRUE(room);
        bobHost = std::make_unique<HostTest::Client>(port);
        bobHost->Send(ClientMessages::ConnectRoom(room->_roomId, bob->id, bobToken));
        ASSERT_TRUE(BobGot(TCHMsgId::MATCH_READY, 1));
        bobHost->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
        ASSERT_TRUE(BobGot(TCHMsgId::LOAD_MATCH, 1));
        bobHost->Send(ClientMessages::LoadAck());
        ASSERT_TRUE(BobGot(TCHMsgId::START_PLAY, 1));
        bobHost->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
        ASSERT_TRUE(PumpUntil([&] { return Playing(); }, 30000)) << "Alice's game did not start";
        ASSERT_EQ(Play()->GetMatch()->GetCtrl()._data._turnPlaySide, ThaiChessPlaySide::Player1);
    }

    void AliceMoves(const std::string& from, const std::string& to) {
        const size_t before = Play()->GetMoveCount();
        ASSERT_TRUE(Play()->TapSquare(from));
        Frames(1);
        ASSERT_TRUE(Play()->TapSquare(to));
        ASSERT_TRUE(BobGot(TCHMsgId::SV_MOVE_CHESS, static_cast<int>(before) + 1));
        bobHost->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
        ASSERT_TRUE(PumpUntil([&] { return Play()->GetMoveCount() == before + 1; }));
        moves.push_back(from + to);
    }
    void BobMoves(const std::string& move) {
        const size_t before = Play()->GetMoveCount();
        // Bob's turn once the host has started it.
        ASSERT_TRUE(BobGot(TCHMsgId::START_TURN, static_cast<int>(before) + 1));
        bobHost->Send(HostTest::MoveFrom(std::string(ThaiChessFen::START_FEN), moves, move));
        ASSERT_TRUE(BobGot(TCHMsgId::SV_MOVE_CHESS, static_cast<int>(before) + 1));
        bobHost->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
        moves.push_back(move);
        ASSERT_TRUE(PumpUntil([&] { return Playing() && Play()->GetMoveCount() == before + 1; }));
    }

    // Alice's master connection lost, the way given; the question is up.
    void DropAliceMaster(Drop how) {
        if (how == Drop::ReconnectButton) {
            ASSERT_TRUE(Ui().Click("Canvas/ReconnectBt")) << Ui().GetLastError();
            ASSERT_TRUE(WaitShown(kYes, 20000));
            EXPECT_EQ(Text(kYesNoTitle), Tr("SID_RECONNECT"));
            EXPECT_EQ(Text(kYesNoDesc), Tr("SID_RECONNECT_WARN") + "\n" + Tr("SID_RECONNECT_QUES"));
            return;
        }
        if (how == Drop::DeveloperKey) {
            Ui().PressKey(KeyCode::Alpha4);
        } else {
            int cut = 0;
            for (const auto& [fd, local] : ConnectionsTo(server->ReportedMasterPort())) {
                if (bobMasterPorts.count(local)) continue;
                ASSERT_EQ(shutdown(fd, SHUT_RDWR), 0);
                ++cut;
            }
            ASSERT_EQ(cut, 1) << "Alice has one master connection";
        }
        ASSERT_TRUE(WaitShown(kYes, 20000)) << "no reconnect question";
        EXPECT_EQ(Text(kYesNoTitle), Tr("SID_DISCONNECTED"));
        EXPECT_EQ(Text(kYesNoDesc), Tr("SID_CANNOT_CONNECT") + "\n" + Tr("SID_RECONNECT_QUES"));
        EXPECT_NE(M()._connectState, ConnectState::Connected);
    }

    std::unique_ptr<friends_test::WebAccess> web;
    std::unique_ptr<friends_test::RawPlayer> bob;
    std::string bobToken;
    std::set<int> bobMasterPorts;
    std::unique_ptr<HostTest::Client> bobHost;
    std::vector<std::string> moves;
};

class ReconnectIntoMatchByDrop : public ReconnectIntoMatch, public ::testing::WithParamInterface<Drop> {};

TEST_P(ReconnectIntoMatchByDrop, YesBringsBackTheSameGameWithTheHostsClocks) {
    StartMatch();
    if (HasFatalFailure()) return;
    AliceMoves("e3", "e4");
    BobMoves("d6d5");
    if (HasFatalFailure()) return;
    const std::string fen = Fen();
    const std::string gameToken = M()._playerData._gameToken;
    const int aliceBefore = Shown(ThaiChessPlaySide::Player1);
    const int bobBefore = Shown(ThaiChessPlaySide::Player2);
    ASSERT_GT(aliceBefore, 0);
    ASSERT_GT(bobBefore, 0);
    const auto droppedAt = std::chrono::steady_clock::now();
    int logins = 0;
    M()._onLoginRes.Add([&](TeskResult result, const std::string&) { logins += result == TeskResult::Ok; });

    DropAliceMaster(GetParam());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Ui().Click(kYes));
    // Both connections dropped, the scene reloaded, the master connected
    // and logged in again, the host joined, the game loaded.
    ASSERT_TRUE(PumpUntil([&] { return Playing() && !Ui().IsShown("Canvas/BlockScreen"); }, 30000))
        << "the game did not come back";
    const int elapsed = static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - droppedAt)
            .count());
    EXPECT_EQ(logins, 1) << "one forced re-login";
    EXPECT_EQ(M()._connectState, ConnectState::Connected);
    EXPECT_EQ(M()._playerData._gameToken, gameToken) << "the host knows the same token";
    EXPECT_FALSE(M()._joinRoomInfo._isReconnect);
    EXPECT_GE(bobHost->Count(TCHMsgId::SV_WAIT_LEAVE), 1) << "Bob was told Alice was away";
    EXPECT_TRUE(BobGot(TCHMsgId::SV_LEAVE_JOIN, 1)) << "and that she came back";
    EXPECT_EQ(Fen(), fen) << "the same position";
    EXPECT_EQ(Play()->GetMoveCount(), 2u);
    EXPECT_EQ(Play()->GetMatch()->GetCtrl()._data._turnPlaySide, ThaiChessPlaySide::Player1)
        << "Alice to move";
    // Bob's clock stood still; Alice's ran on at the host while she was away.
    EXPECT_NEAR(Shown(ThaiChessPlaySide::Player2), bobBefore, 1);
    EXPECT_NEAR(Shown(ThaiChessPlaySide::Player1), aliceBefore - elapsed, 2);

    // Play goes on to the end.
    AliceMoves("a3", "a4");
    if (HasFatalFailure()) return;
    bobHost->Send(ClientMessages::Bare(TCHMsgId::CONCEDE));
    ASSERT_TRUE(BobGot(TCHMsgId::SV_END_GAME, 1));
    ASSERT_TRUE(WaitShown("Canvas/EndGame/BtPanel/HomeBt", 20000));
    EXPECT_TRUE(Ui().IsTextShown("Win"));
    // Home from the end: the reconnected session loads it.
    ASSERT_TRUE(Ui().Click("Canvas/EndGame/BtPanel/HomeBt"));
    ASSERT_TRUE(WaitHomeLoaded());
    EXPECT_TRUE(PumpUntil([&] { return Ui().IsTextShown("Play: 1"); }, 20000));
}

INSTANTIATE_TEST_SUITE_P(Drops, ReconnectIntoMatchByDrop,
                         ::testing::Values(Drop::DeveloperKey, Drop::SocketCut, Drop::ReconnectButton),
                         [](const ::testing::TestParamInfo<Drop>& info) {
                             switch (info.param) {
                                 case Drop::DeveloperKey:
                                     return std::string("DeveloperKey4");
                                 case Drop::SocketCut:
                                     return std::string("SocketCut");
                                 case Drop::ReconnectButton:
                                     return std::string("ReconnectButton");
                             }
                             return std::string("Unknown");
                         });

TEST_F(ReconnectIntoMatch, NoLeavesTheMatch) {
    StartMatch();
    if (HasFatalFailure()) return;
    AliceMoves("e3", "e4");
    if (HasFatalFailure()) return;
    DropAliceMaster(Drop::DeveloperKey);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Ui().Click(kNo));
    // Without the master there is no home to go to: the login scene, which
    // connects again.
    ASSERT_TRUE(WaitScene(TCScene::Login));
    EXPECT_FALSE(exited);
    // The stored login brings the player home again.
    EXPECT_TRUE(WaitHomeLoaded()) << "scene " << static_cast<int>(M()._curScene) << " state "
                                  << static_cast<int>(M()._connectState);
    EXPECT_TRUE(BobGot(TCHMsgId::SV_WAIT_LEAVE, 1)) << "the host saw Alice go";
}

TEST_F(ReconnectIntoMatch, ARefusedReLoginAsksAgainAndNoThenExits) {
    StartMatch();
    if (HasFatalFailure()) return;
    AliceMoves("e3", "e4");
    if (HasFatalFailure()) return;
    DropAliceMaster(Drop::SocketCut);
    if (HasFatalFailure()) return;
    // While Alice is away her account is banned: the forced re-login fails.
    ASSERT_FALSE(
        AdminPost("/admin/ban", R"({"userId":)" + std::to_string(M()._loginData._userId) + R"(,"days":1})")
            .empty());
    int refused = 0;
    M()._onLoginRes.Add(
        [&](TeskResult result, const std::string&) { refused += result == TeskResult::Error; });
    ASSERT_TRUE(Ui().Click(kYes));
    ASSERT_TRUE(PumpUntil([&] { return refused == 1 && Ui().IsShown(kYes); }, 30000))
        << "no question after the refused login";
    EXPECT_TRUE(M()._joinRoomInfo._isReconnect);
    EXPECT_EQ(Text(kYesNoDesc), Tr("SID_CANNOT_CONNECT") + "\n" + Tr("SID_RECONNECT_QUES"));
    EXPECT_FALSE(Ui().IsShown("Canvas/BlockScreen"));
    // No while reconnecting leaves the application.
    ASSERT_TRUE(Ui().Click(kNo));
    EXPECT_TRUE(PumpUntil([&] { return exited; }, 5000));
}

}  // namespace
