// The lobby's client flows (home/lobby's LobbyModel) with two and three
// players against the real servers in process: each player is a model over
// its own master connection, fed with what the master sends, and a ready
// room is checked on the host with the player's game token.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ServerTestSupport.h"
#include "data/player/ClientRoomInfo.h"
#include "framework/lang/TeskLang.h"
#include "framework/util/TeskClock.h"
#include "home/lobby/LobbyMessages.h"
#include "home/lobby/LobbyModel.h"
#include "home/lobby/PlaySettingsForm.h"

// Notices read as "title: text" in failure messages.
inline void PrintTo(const LobbyNotice& notice, std::ostream* out) {
    *out << notice.titleSid << ": " << notice.text;
}

namespace {

using master_test::MasterTestClient;
using master_test::Sent;

ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

// One logged-in player: the model over its master connection, with the
// state the client manager would keep.
class LobbyPlayer final : public LobbyPort {
public:
    LobbyPlayer(TestServers& servers, const std::string& name) : _servers(servers), account(servers) {
        const JsonNode answer = account.Guest("device-" + name);
        EXPECT_EQ(answer["err"], 0) << answer.dump();
        id = answer.value("id", 0u);
        Master().Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
            l.Write(id);
            l.Write(account.gkey);
        }));
        EXPECT_TRUE(Master().Next(TCMMsgId::MSG_RES));
        Master().Send(Msg(TCMMsgId::SET_NAME, [&](TeskByteList& l) { l.Write(name); }));
        EXPECT_TRUE(Master().Next(TCMMsgId::MSG_RES));
        Master().Send(Msg(TCMMsgId::CHA_DATA_REQ));
        auto data = Master().Next(TCMMsgId::CHA_DATA_CONT);
        EXPECT_TRUE(data);
        if (data) gameToken = data->Reader().ReadUTF8String();
        this->name = name;
        model._onNotice.Add([this](const LobbyNotice& n) { notices.push_back(n); });
    }

    MasterTestClient& Master() { return *_servers.MasterConnection(account.clientId); }
    // Feeds every message that arrived to the model.
    void Pump() {
        for (const Sent& sent : Master().Drain(std::chrono::milliseconds(1))) {
            received.push_back(sent.id);
            TeskByte reader(sent.payload);
            const uint8_t msgId = reader.ReadByte();
            model.HandleMasterMessage(msgId, reader);
        }
    }

    // LobbyPort
    void SendMaster(const ByteArray& data) override {
        sent.push_back(static_cast<TCMMsgId>(data.empty() ? 0 : data[0]));
        Master().Send(data);
    }
    void ReportStatus(ActiveStatus s) override {
        if (status == s) return;
        status = s;
        Master().Send(Msg(TCMMsgId::CL_ACTIVE_STATUS_UPDATE, [&](TeskByteList& l) { l.Write(uint8_t(s)); }));
    }
    uint32_t PlayerId() const override { return id; }
    std::string PlayerName() const override { return name; }
    int64_t AppTimeMs() const override { return appTimeMs; }
    RequestRoomInfo& Request() override { return request; }
    std::map<int64_t, ClientRoomInfo>& DeclinedRooms() override { return declined; }
    ClientJoinRoomInfo& JoinRoomInfo() override { return join; }
    ThaiChessPlayMode& PlayMode() override { return playMode; }
    GameRoomTab& RoomTab() override { return tab; }
    int32_t& ViewChannelId() override { return channel; }
    PlaySettingsData& PlaySettings() override { return saved; }
    void SavePlaySettings() override {}
    void CalcUseItems() override { request._useItems.clear(); }
    // Connects to the host as the play scene will, with the game token: the
    // host must know the room and this member.
    void ConnectHost(const std::string& ipv4, const std::string&, int32_t port) override {
        hostConnects++;
        host = std::make_unique<MasterTestClient>();
        bool admitted = false;
        if (ipv4 == "127.0.0.1" && host->Connect(port) && join._roomInfo) {
            TeskByteList list;
            list.Write(uint8_t{1});  // CONNECT_ROOM
            list.Write(join._roomInfo->_roomId);
            list.Write(id);
            list.Write(gameToken);
            host->Send(list.GetBytes());
            auto answer = host->Next(static_cast<TCMMsgId>(129));
            if (answer) {
                auto reader = answer->Reader();
                admitted = reader.ReadByte() == 1 && reader.ReadByte() == 1;
            }
        }
        if (admitted)
            model.OnHostConnected();
        else
            model.OnHostConnectFailed();
    }
    void LoadPlayScene() override { playScenes++; }

    // Fills the request as the play-settings dialog does.
    void Settle(PlaySettingMode mode, PlaySettingsForm::Choice choice, ThaiChessPlayMode play) {
        playMode = play;
        ASSERT_EQ(PlaySettingsForm::Confirm(mode, true, choice, name, saved, request), "");
    }

    TestServers& _servers;
    AccountClient account;
    LobbyModel model{*this};
    uint32_t id = 0;
    std::string name;
    std::string gameToken;
    ActiveStatus status = ActiveStatus::Online;
    int64_t appTimeMs = 100000;
    RequestRoomInfo request;
    std::map<int64_t, ClientRoomInfo> declined;
    ClientJoinRoomInfo join;
    ThaiChessPlayMode playMode = ThaiChessPlayMode::None;
    GameRoomTab tab = GameRoomTab::None;
    int32_t channel = 0;
    PlaySettingsData saved;
    std::unique_ptr<MasterTestClient> host;
    int hostConnects = 0;
    int playScenes = 0;
    std::vector<LobbyNotice> notices;
    std::vector<TCMMsgId> sent;
    std::vector<TCMMsgId> received;
};

class LobbyClients : public ::testing::Test {
protected:
    // The notices are compared as shown, in English.
    LobbyClients() {
        TeskLang::LoadLanguage(
            TestTempDir::ReadText(std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Lang" / "en.json"));
    }

    // Pumps every player until `done` or ten seconds.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& player : players) player->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    LobbyPlayer& Add(const std::string& name) {
        players.push_back(std::make_unique<LobbyPlayer>(*servers, name));
        return *players.back();
    }
    // Makes two players mutual friends.
    void MakeFriends(LobbyPlayer& a, LobbyPlayer& b) {
        a.Master().Send(Msg(TCMMsgId::CHA_RELA_ADD_NAME_REQ, [&](TeskByteList& l) {
            l.Write(b.name);
            l.Write(int32_t{1});
        }));
        ASSERT_TRUE(a.Master().Next(TCMMsgId::CHA_RELA_ADD_RES));
        ASSERT_TRUE(a.Master().Next(TCMMsgId::CHA_RELA_UPDATE));  // the request, on both sides
        ASSERT_TRUE(b.Master().Next(TCMMsgId::CHA_RELA_UPDATE));
        b.Master().Send(Msg(TCMMsgId::CHA_RELA_ADD_RESP, [&](TeskByteList& l) {
            l.Write(uint8_t{1});
            l.Write(a.id);
        }));
        ASSERT_TRUE(a.Master().Next(TCMMsgId::CHA_RELA_UPDATE));  // friends, on both sides
        ASSERT_TRUE(b.Master().Next(TCMMsgId::CHA_RELA_UPDATE));
    }
    static PlaySettingsForm::Choice Choice(ThaiChessPlaySide side, int32_t thinkIndex,
                                           const std::string& pw = "") {
        PlaySettingsForm::Choice choice;
        choice.side = side;
        choice.thinkTimeIndex = thinkIndex;
        choice.password = pw;
        return choice;
    }
    static bool Ready(const LobbyPlayer& p) {
        return p.playScenes == 1 && p.model.Waiting() == LobbyWait::None;
    }
    // What a player went through, for failure messages.
    static std::string Trace(const LobbyPlayer& p) {
        std::string text = p.name + ": wait " + std::to_string(static_cast<int>(p.model.Waiting())) +
                           ", host " + std::to_string(p.hostConnects) + ", scenes " +
                           std::to_string(p.playScenes) + ", got";
        for (TCMMsgId id : p.received) text += " " + std::to_string(static_cast<int>(id));
        for (const LobbyNotice& n : p.notices) text += " [" + n.titleSid + ": " + n.text + "]";
        return text;
    }
    static std::string Text(TeskSid sid) { return TeskLang::Translate(sid); }

    // Before the servers, which read it until they stop.
    TeskManualClock clock{TeskSystemClock::Instance().UtcNow()};
    std::unique_ptr<TestServers> servers = std::make_unique<TestServers>();
    std::vector<std::unique_ptr<LobbyPlayer>> players;
};

TEST_F(LobbyClients, QuickMatchPairsCompatiblePlayersOnlyAndHandsThemToTheHost) {
    LobbyPlayer& anong = Add("Anong");
    LobbyPlayer& boon = Add("Boon");
    LobbyPlayer& chai = Add("Chai");
    // Anong and Boon both want the first side: never paired.
    anong.Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::Player1, 2),
                 ThaiChessPlayMode::Online);
    boon.Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::Player1, 2),
                ThaiChessPlayMode::Online);
    anong.model.OnPlaySettingsSel();
    PumpFor(200);  // Anong's request is the older one
    boon.model.OnPlaySettingsSel();
    EXPECT_EQ(anong.model.Waiting(), LobbyWait::Match);
    EXPECT_EQ(anong.status, ActiveStatus::InRoom);
    PumpFor(400);
    EXPECT_EQ(anong.hostConnects + boon.hostConnects, 0);
    EXPECT_EQ(boon.model.Waiting(), LobbyWait::Match);

    chai.Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::Player2, 2),
                ThaiChessPlayMode::Online);
    chai.model.OnPlaySettingsSel();
    ASSERT_TRUE(PumpUntil([&] { return Ready(anong) && Ready(chai); })) << Trace(anong) << "\n"
                                                                        << Trace(chai);
    for (LobbyPlayer* p : {&anong, &chai}) {
        EXPECT_EQ(p->join._ip, "127.0.0.1");
        EXPECT_EQ(p->join._port, servers->Ports().host);
        EXPECT_EQ(p->join._rchaType, RoomChaType::Player);
        ASSERT_TRUE(p->join._roomInfo);
        EXPECT_EQ(p->join._roomInfo->_thinkTimeMinute, 5);
        EXPECT_FALSE(p->join._isReconnect);
    }
    EXPECT_EQ(anong.join._roomInfo->_roomId, chai.join._roomInfo->_roomId);
    const JsonNode rooms = servers->AdminGet("/admin/rooms").Json();
    ASSERT_EQ(rooms["rooms"].size(), 1u) << rooms.dump();
    EXPECT_EQ(rooms["rooms"][0]["roomId"].get<int64_t>(), anong.join._roomInfo->_roomId);

    // Boon, still queued, cancels: back to Online, no room.
    EXPECT_EQ(boon.model.Waiting(), LobbyWait::Match);
    boon.model.RequestCreateMatchCancel();
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Waiting() == LobbyWait::None; }));
    EXPECT_EQ(boon.status, ActiveStatus::Online);
    EXPECT_EQ(boon.hostConnects, 0);
    EXPECT_TRUE(boon.notices.empty());
}

TEST_F(LobbyClients, ACancelCrossingAPairingEndsTheSameOnBothSides) {
    LobbyPlayer& anong = Add("Anong");
    LobbyPlayer& boon = Add("Boon");
    anong.Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::None, 0), ThaiChessPlayMode::Online);
    boon.Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::None, 0), ThaiChessPlayMode::Online);
    anong.model.OnPlaySettingsSel();
    PumpFor(100);
    // Boon's request and Anong's cancel cross on the wire.
    boon.model.OnPlaySettingsSel();
    anong.model.RequestCreateMatchCancel();
    PumpFor(1000);
    if (anong.playScenes == 1) {
        EXPECT_TRUE(Ready(boon)) << "paired first: both are in the room";
        EXPECT_EQ(anong.join._roomInfo->_roomId, boon.join._roomInfo->_roomId);
    } else {
        EXPECT_EQ(anong.model.Waiting(), LobbyWait::None) << "cancelled first";
        EXPECT_EQ(anong.status, ActiveStatus::Online);
        EXPECT_EQ(boon.model.Waiting(), LobbyWait::Match) << "the other stays queued";
        EXPECT_EQ(boon.hostConnects, 0);
    }
}

TEST_F(LobbyClients, TheComputerTakesTheSeatAfterTheWaitOnTheMastersClock) {
    players.clear();
    servers.reset();
    JsonNode settings = FastTestSettings();
    settings["master"]["computerOpponents"] = 1;
    servers = std::make_unique<TestServers>(settings);
    servers->config.clock = &clock;
    servers->Restart();
    LobbyPlayer& anong = Add("Anong");
    anong.Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::None, 0), ThaiChessPlayMode::Online);
    anong.model.OnPlaySettingsSel();
    PumpFor(300);
    clock.Advance(std::chrono::seconds(19));
    PumpFor(1500);
    EXPECT_EQ(anong.hostConnects, 0) << "not before the wait is over";
    clock.Advance(std::chrono::seconds(2));
    ASSERT_TRUE(PumpUntil([&] { return Ready(anong); }));
    ASSERT_TRUE(anong.join._roomInfo);
    const auto& seats = *anong.join._roomInfo;
    const bool computerSeated = (seats._firstRchaInfo && seats._firstRchaInfo->_name == "Computer") ||
                                (seats._secRchaInfo && seats._secRchaInfo->_name == "Computer");
    EXPECT_TRUE(computerSeated);
    EXPECT_EQ(anong.join._rchaType, RoomChaType::Player);
}

TEST_F(LobbyClients, PrivateRoomPasswordsAndTheOwnersAnswers) {
    LobbyPlayer& owner = Add("Owner");
    LobbyPlayer& boon = Add("Boon");
    LobbyPlayer& chai = Add("Chai");
    PlaySettingsForm::Choice create = Choice(ThaiChessPlaySide::Player1, 3, "ab12");
    create.roomName = "Owner's room";
    owner.Settle(PlaySettingMode::CreateRoom, create, ThaiChessPlayMode::Online);
    owner.model.OnPlaySettingsSel();
    EXPECT_EQ(owner.model.Waiting(), LobbyWait::PrivateRoom);
    ASSERT_TRUE(PumpUntil([&] { return Ready(owner); }));
    ASSERT_TRUE(owner.join._roomInfo);
    EXPECT_EQ(owner.join._roomInfo->_roomName, "Owner's ro");

    // Boon finds it on the private tab of its channel: the lock, no password.
    boon.model.OpenRoomList(GameRoomTab::Private);
    ASSERT_TRUE(PumpUntil([&] { return !boon.model.IsListLoading(); }));
    ASSERT_EQ(boon.model.Rooms().ViewRooms().size(), 1u);
    const ClientRoomInfo room = boon.model.Rooms().ViewRooms()[0];
    EXPECT_TRUE(room._isUsePass);
    EXPECT_EQ(room._roomId, owner.join._roomInfo->_roomId);

    // A wrong password: refused with its text, back to Online.
    ASSERT_TRUE(boon.model.RequestChRoomJoin(room, RoomChaType::Player, "zz"));
    EXPECT_EQ(boon.model.Waiting(), LobbyWait::JoinPlay);
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Waiting() == LobbyWait::None; }));
    ASSERT_EQ(boon.notices.size(), 1u);
    EXPECT_EQ(boon.notices[0], (LobbyNotice{"SID_REQUEST", Text(TeskSid::PwWrong)}));
    EXPECT_EQ(boon.status, ActiveStatus::Online);
    EXPECT_FALSE(owner.model.PlayRequest());

    // The right one: the owner is asked, declines; Boon is told and is
    // refused locally afterwards.
    ASSERT_TRUE(boon.model.RequestChRoomJoin(room, RoomChaType::Player, "ab12"));
    ASSERT_TRUE(PumpUntil([&] { return owner.model.PlayRequest().has_value(); }));
    EXPECT_EQ(owner.model.PlayRequest()->_name, "Boon");
    owner.model.AnswerPlayRequest(false);
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Waiting() == LobbyWait::None; }));
    EXPECT_EQ(boon.notices.back(), (LobbyNotice{"SID_REQUEST", Text(TeskSid::PyerDecline)}));
    EXPECT_TRUE(boon.declined.contains(room._roomId));
    const size_t sentBefore = boon.sent.size();
    EXPECT_FALSE(boon.model.RequestChRoomJoin(room, RoomChaType::Player, "ab12"));
    EXPECT_EQ(boon.sent.size(), sentBefore) << "nothing is sent to a room that declined";
    EXPECT_EQ(boon.notices.back(), (LobbyNotice{"SID_JOIN_ROOM", Text(TeskSid::RoomProhibit)}));

    // Chai asks and is accepted: the room on the host admits Chai's seat.
    ASSERT_TRUE(chai.model.RequestChRoomJoin(room, RoomChaType::Player, "ab12"));
    ASSERT_TRUE(PumpUntil([&] { return owner.model.PlayRequest().has_value(); }));
    owner.model.AnswerPlayRequest(true);
    ASSERT_TRUE(PumpUntil([&] { return Ready(chai); }));
    EXPECT_EQ(chai.join._rchaType, RoomChaType::Player);
    EXPECT_EQ(chai.join._roomInfo->_roomId, room._roomId);
    EXPECT_EQ(chai.join._port, servers->Ports().host);
}

TEST_F(LobbyClients, AViewerJoinsAMatchInPlay) {
    LobbyPlayer& anong = Add("Anong");
    LobbyPlayer& boon = Add("Boon");
    LobbyPlayer& viewer = Add("Viewer");
    for (LobbyPlayer* p : {&anong, &boon}) {
        p->Settle(PlaySettingMode::QuickMatch, Choice(ThaiChessPlaySide::None, 0), ThaiChessPlayMode::Online);
        p->model.OnPlaySettingsSel();
    }
    ASSERT_TRUE(PumpUntil([&] { return Ready(anong) && Ready(boon); }));
    viewer.channel = anong.join._roomInfo->_channelId;
    viewer.model.OpenRoomList(GameRoomTab::Public);
    ASSERT_TRUE(PumpUntil([&] { return !viewer.model.IsListLoading(); }));
    ASSERT_EQ(viewer.model.Rooms().ViewRooms().size(), 1u);
    const ClientRoomInfo room = viewer.model.Rooms().ViewRooms()[0];
    ASSERT_TRUE(viewer.model.RequestChRoomJoin(room, RoomChaType::Viewer, ""));
    EXPECT_EQ(viewer.model.Waiting(), LobbyWait::JoinView);
    ASSERT_TRUE(PumpUntil([&] { return Ready(viewer); }))
        << (viewer.notices.empty() ? "" : viewer.notices[0].text);
    EXPECT_EQ(viewer.join._rchaType, RoomChaType::Viewer) << "neither seat holds the viewer";
    EXPECT_EQ(viewer.join._roomInfo->_roomId, room._roomId);
}

TEST_F(LobbyClients, InvitationsDeclinedAcceptedAndToAnOfflineFriend) {
    LobbyPlayer& anong = Add("Anong");
    LobbyPlayer& boon = Add("Boon");
    LobbyPlayer& chai = Add("Chai");
    MakeFriends(anong, boon);
    MakeFriends(anong, chai);
    auto invite = [&](LobbyPlayer& to) {
        anong.Settle(PlaySettingMode::Invite, Choice(ThaiChessPlaySide::Player2, 1, "x1"),
                     ThaiChessPlayMode::Online);
        anong.model.OnPlaySettingsSel(to.id);
    };

    // Chai logs out: the invitation fails with the offline text.
    chai.Master().Send(Msg(TCMMsgId::LOGOUT_REQ));
    ASSERT_TRUE(chai.Master().Next(TCMMsgId::LOGOUT_RES));
    invite(chai);
    ASSERT_TRUE(PumpUntil([&] { return anong.model.Waiting() == LobbyWait::None; }));
    ASSERT_EQ(anong.notices.size(), 1u);
    EXPECT_EQ(anong.notices[0], (LobbyNotice{"SID_INVITE", Text(TeskSid::InviteOffline)}));
    EXPECT_EQ(anong.status, ActiveStatus::Online);

    invite(boon);
    EXPECT_EQ(anong.model.Waiting(), LobbyWait::Invite);
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Invitation().has_value(); }));
    EXPECT_EQ(*boon.model.Invitation(), (LobbyInvitation{anong.id, "Anong"}));
    boon.model.DeclineInvitePlay(anong.id);
    ASSERT_TRUE(PumpUntil([&] { return anong.model.Waiting() == LobbyWait::None; }));
    EXPECT_EQ(anong.notices.back(), (LobbyNotice{"SID_INVITE", TeskLang::Translate("SID_INVITE_DECLINE")}));
    EXPECT_EQ(anong.status, ActiveStatus::Online);
    EXPECT_FALSE(boon.model.Invitation());

    // The inviter cancels: the invited player's popup goes.
    invite(boon);
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Invitation().has_value(); }));
    anong.model.RequestInvitePlayCancel();
    ASSERT_TRUE(PumpUntil([&] { return !boon.model.Invitation().has_value(); }));
    EXPECT_EQ(anong.model.Waiting(), LobbyWait::None);

    invite(boon);
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Invitation().has_value(); }));
    boon.model.AcceptInvitePlay(anong.id);
    EXPECT_EQ(boon.model.Waiting(), LobbyWait::InviteAccept);
    ASSERT_TRUE(PumpUntil([&] { return Ready(anong) && Ready(boon); }));
    EXPECT_EQ(anong.join._roomInfo->_roomId, boon.join._roomInfo->_roomId);
    EXPECT_EQ(anong.join._roomInfo->_thinkTimeMinute, 3) << "the inviter's settings";
    EXPECT_TRUE(anong.join._roomInfo->_isPrivate);
    EXPECT_EQ(boon.join._rchaType, RoomChaType::Player);
}

TEST_F(LobbyClients, AnAcceptCrossingTheJoinersCancelEndsTheSameOnBothSides) {
    LobbyPlayer& owner = Add("Owner");
    LobbyPlayer& chai = Add("Chai");
    owner.Settle(PlaySettingMode::CreateRoom, Choice(ThaiChessPlaySide::None, 0), ThaiChessPlayMode::Online);
    owner.model.OnPlaySettingsSel();
    ASSERT_TRUE(PumpUntil([&] { return Ready(owner); }));
    const ClientRoomInfo room = *owner.join._roomInfo;
    ASSERT_TRUE(chai.model.RequestChRoomJoin(room, RoomChaType::Player, ""));
    ASSERT_TRUE(PumpUntil([&] { return owner.model.PlayRequest().has_value(); }));
    // The owner's yes and Chai's cancel cross on the wire.
    owner.model.AnswerPlayRequest(true);
    chai.model.RequestChRoomReqPlayCancel();
    EXPECT_EQ(chai.model.Waiting(), LobbyWait::None);
    PumpFor(1000);
    if (chai.hostConnects == 1) {
        // The accept came first: the master keeps Chai in the room and the
        // client follows the room that is ready.
        EXPECT_EQ(chai.playScenes, 1) << Trace(chai);
        EXPECT_EQ(chai.join._roomInfo->_roomId, room._roomId);
    } else {
        EXPECT_EQ(chai.status, ActiveStatus::Online) << Trace(chai);
        EXPECT_FALSE(owner.model.PlayRequest());
        EXPECT_EQ(owner.notices.size(), 1u) << "the owner hears that the request is gone";
    }
}

TEST_F(LobbyClients, AnInvitationAcceptCrossingTheInvitersCancelEndsTheSameOnBothSides) {
    LobbyPlayer& anong = Add("Anong");
    LobbyPlayer& boon = Add("Boon");
    MakeFriends(anong, boon);
    anong.Settle(PlaySettingMode::Invite, Choice(ThaiChessPlaySide::None, 0), ThaiChessPlayMode::Online);
    anong.model.OnPlaySettingsSel(boon.id);
    ASSERT_TRUE(PumpUntil([&] { return boon.model.Invitation().has_value(); }));
    boon.model.AcceptInvitePlay(anong.id);
    anong.model.RequestInvitePlayCancel();
    PumpFor(1000);
    if (boon.hostConnects == 1) {
        EXPECT_TRUE(Ready(boon)) << Trace(boon);
        EXPECT_TRUE(Ready(anong)) << "the inviter follows the room that was made: " << Trace(anong);
    } else {
        EXPECT_EQ(boon.model.Waiting(), LobbyWait::None) << Trace(boon);
        EXPECT_EQ(boon.status, ActiveStatus::Online);
        EXPECT_EQ(anong.model.Waiting(), LobbyWait::None);
        EXPECT_EQ(anong.hostConnects, 0);
    }
}

}  // namespace
