// The lobby model's own decisions with a recording port: what it sends,
// the states and notices that answers lead to, and unreadable messages.
#include <gtest/gtest.h>

#include "RecordingPort.h"
#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskLang.h"
#include "home/lobby/LobbyModel.h"
#include "support/TestTempDir.h"

// Notices read as "title: text" in failure messages.
inline void PrintTo(const LobbyNotice& notice, std::ostream* out) {
    *out << notice.titleSid << ": " << notice.text;
}

namespace {

// A player id of 0 leaves that seat empty, so Room(5, 9, 0) is a room with only its first seat
// taken. The channel is 1 for each room made here.
ClientRoomInfo Room(int64_t id, uint32_t first, uint32_t second) {
    ClientRoomInfo room;
    room._roomId = id;
    room._channelId = 1;
    room._roomName = "R" + std::to_string(id);
    if (first) room._firstRchaInfo = ClientRoomChaInfo{first, "A", RoomChaType::Player, std::nullopt};
    if (second) room._secRchaInfo = ClientRoomChaInfo{second, "B", RoomChaType::Player, std::nullopt};
    return room;
}

// Tests drive the model from both ends: calls stand for what a player does, and Give, Result and
// RoomReady stand for what the master sends. What comes out is read from the port, the notices and
// Waiting().
class LobbyModelTest : public ::testing::Test {
protected:
    LobbyModelTest() {
        TeskLang::LoadLanguage(
            TestTempDir::ReadText(std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Lang" / "en.json"));
        // An unknown text id must not slip through: the tests compare notice texts with
        // Translate(), and two empty strings would count as equal.
        EXPECT_FALSE(TeskLang::Translate(TeskSid::MatchingFail).empty());
        model._onNotice.Add([this](const LobbyNotice& n) { notices.push_back(n); });
    }
    // Gives the model a message built by `fields` after its id byte.
    bool Give(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
        // The id byte is written and then read back, so the reader stands on the first field when
        // the model gets it. The model's return value is passed on: false means that the message
        // is not one for the lobby.
        TeskByteList list;
        list.Write(static_cast<uint8_t>(id));
        if (fields) fields(list);
        TeskByte reader(list.GetBytes());
        const uint8_t msgId = reader.ReadByte();
        return model.HandleMasterMessage(msgId, reader);
    }
    // Wraps an answer as MSG_RES, then the id of the request it answers, then the result byte,
    // then whatever that answer carries. With result 1 the room list answer carries rooms; with 2
    // it carries a text id as an int32_t.
    void Result(TCMMsgId request, uint8_t result, const std::function<void(TeskByteList&)>& more = nullptr) {
        Give(TCMMsgId::MSG_RES, [&](TeskByteList& l) {
            l.Write(static_cast<uint8_t>(request));
            l.Write(result);
            if (more) more(l);
        });
    }
    // The fields must keep this order, both address texts, the port number and then the room
    // record, because the message has no field names to tell them apart.
    void RoomReady(const ClientRoomInfo& room) {
        Give(TCMMsgId::ROOM_READY_JOIN, [&](TeskByteList& l) {
            l.Write(std::string("127.0.0.1"));
            l.Write(std::string("::1"));
            l.Write(int32_t{7531});
            l.WriteByteArray(room.ToByteData());
        });
    }
    static uint8_t IdOf(const ByteArray& bytes) { return bytes.empty() ? 0 : bytes[0]; }

    // Must stay above the model, which is built with a reference to it: members are constructed in
    // the order of their declaration.
    RecordingPort port;
    LobbyModel model{port};
    std::vector<LobbyNotice> notices;
};

TEST_F(LobbyModelTest, RoomReadyMakesAPlayerOrAViewerAndConnectsToTheHost) {
    struct Case {
        uint32_t first, second;
        RoomChaType role;
    };
    // The port's player id is 7, so the first two cases find it in one of the seats and give a
    // player. In the other two it sits in neither, and a free seat, as in {9, 0}, does not turn
    // the viewer into a player.
    const Case cases[] = {{7, 9, RoomChaType::Player},
                          {9, 7, RoomChaType::Player},
                          {9, 0, RoomChaType::Viewer},
                          {8, 9, RoomChaType::Viewer}};
    for (const Case& c : cases) {
        // Each pass compares the whole list with a single entry, so the hosts of the pass before
        // have to go.
        port.hosts.clear();
        // Set to the opposite of what is expected, which shows that the message itself resets the
        // flag.
        port.join._isReconnect = true;
        RoomReady(Room(5, c.first, c.second));
        EXPECT_EQ(port.join._rchaType, c.role) << c.first << "," << c.second;
        EXPECT_EQ(port.join._ip, "127.0.0.1");
        EXPECT_EQ(port.join._ipv6, "::1");
        EXPECT_FALSE(port.join._isReconnect);
        EXPECT_EQ(port.hosts, std::vector<std::string>{"127.0.0.1:7531"});
        EXPECT_EQ(model.Waiting(), LobbyWait::Host);
        EXPECT_EQ(port.mode, ThaiChessPlayMode::Online);
    }
    // The last case left the model waiting for the host. The first connection event ends that wait
    // and loads the scene; the second finds no wait and so must not load it again.
    model.OnHostConnected();
    EXPECT_EQ(port.playScenes, 1);
    EXPECT_EQ(model.Waiting(), LobbyWait::None);
    model.OnHostConnected();
    EXPECT_EQ(port.playScenes, 1) << "a second connection event opens nothing";
}

TEST_F(LobbyModelTest, AFailedHostConnectionReturnsToOnlineWithTheMatchingFailure) {
    // The port starts as Online, so without another status here the check below would hold even if
    // the model reported nothing.
    port.status = ActiveStatus::InRoom;
    RoomReady(Room(5, 7, 9));
    model.OnHostConnectFailed();
    EXPECT_EQ(port.status, ActiveStatus::Online);
    EXPECT_EQ(port.playScenes, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (LobbyNotice{"SID_REQUEST", TeskLang::Translate(TeskSid::MatchingFail)}));
}

TEST_F(LobbyModelTest, TruncatedMessagesThrowAndChangeNothing) {
    RoomReady(Room(5, 7, 9));
    // A copy, since port.join is the very object that a half-read message could overwrite.
    const ClientJoinRoomInfo before = port.join;
    const std::vector<std::function<void(TeskByteList&)>> truncated = {
        [](TeskByteList& l) { l.Write(std::string("10.0.0.1")); },
        [](TeskByteList& l) {
            l.Write(std::string("10.0.0.1"));
            l.Write(std::string(""));
            l.Write(int32_t{9});
            l.Write(int64_t{77});  // half a room record
        },
    };
    for (const auto& fields : truncated) {
        EXPECT_ANY_THROW(Give(TCMMsgId::ROOM_READY_JOIN, fields));
        EXPECT_EQ(port.join._ip, before._ip);
        EXPECT_EQ(port.join._roomInfo, before._roomInfo);
    }
    // One byte is too short for the four-byte player id that opens an invitation.
    EXPECT_ANY_THROW(Give(TCMMsgId::INVITE_PLAY_REQ, [](TeskByteList& l) { l.Write(uint8_t{1}); }));
    EXPECT_FALSE(model.Invitation());
    EXPECT_FALSE(Give(TCMMsgId::CHA_DATA_CONT)) << "not a lobby message";
}

TEST_F(LobbyModelTest, PlayingAgainstTheComputerFillsTheLocalDefaults) {
    // The mode decides what confirming the settings does: AI starts the play scene at once, while
    // Online asks the master for a match.
    port.mode = ThaiChessPlayMode::AI;
    model.OnPlaySettingsSel();
    EXPECT_EQ(port.request._findInfo._playSide, ThaiChessPlaySide::Player1);
    EXPECT_EQ(port.request._findInfo._thinkTimeMinute, 10);
    // 11 and 12 are what the port's CalcUseItems fills in, so finding them shows that the model
    // called it before loading the scene.
    EXPECT_EQ(port.request._useItems, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(port.status, ActiveStatus::Busy);
    EXPECT_EQ(port.playScenes, 1);
    EXPECT_TRUE(port.sent.empty()) << "nothing goes to the master";
}

TEST_F(LobbyModelTest, TheRoomListReloadsOnlyWhenAllowedAndSurvivesAFailure) {
    model.OpenRoomList(GameRoomTab::Public);
    EXPECT_EQ(port.channel, 1) << "the viewed channel starts at 1";
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(IdOf(port.sent[0]), static_cast<uint8_t>(TCMMsgId::CH_ROOM_LIST_REQ));
    // Even with true the call sends nothing here, because the first request still has no answer.
    model.ReloadList(true);
    EXPECT_EQ(port.sent.size(), 1u) << "not while one is outstanding";
    Result(TCMMsgId::CH_ROOM_LIST_REQ, 1, [](TeskByteList& l) {
        l.WriteByteArray(ClientRoomInfo::ListToByteData({Room(1, 3, 0), Room(2, 4, 5)}));
    });
    EXPECT_FALSE(model.IsListLoading());
    EXPECT_EQ(model.Rooms().ViewRooms().size(), 2u);
    // The clock has not moved since the request, so the interval blocks this call although the
    // answer has come.
    model.ReloadList(false);
    EXPECT_EQ(port.sent.size(), 1u) << "within five seconds of the last";
    // Moving on by exactly the interval is enough; the limit itself already allows a reload.
    port.now += LobbyModel::kReloadMs;
    model.ReloadList(false);
    ASSERT_EQ(port.sent.size(), 2u);
    // A failed answer has to end the loading state too, or the outstanding request would block
    // later reloads.
    Result(TCMMsgId::CH_ROOM_LIST_REQ, 2, [](TeskByteList& l) { l.Write(int32_t{2}); });
    EXPECT_FALSE(model.IsListLoading());
    EXPECT_EQ(model.Rooms().ViewRooms().size(), 2u) << "the rooms it had";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].titleSid, "SID_ERROR");
    // The clock stands where the second request was sent, so a request now shows that a channel
    // choice skips the interval.
    model.SetChannel(3);
    ASSERT_EQ(port.sent.size(), 3u) << "a channel choice asks at once";
    TeskByte reader(port.sent[2]);
    // Skips the message id to reach the channel number.
    reader.ReadByte();
    EXPECT_EQ(reader.ReadInt(), 3);
}

TEST_F(LobbyModelTest, JoinFailuresRemoveGoneRoomsAndReturnToOnline) {
    model.OpenRoomList(GameRoomTab::Public);
    Result(TCMMsgId::CH_ROOM_LIST_REQ, 1, [](TeskByteList& l) {
        l.WriteByteArray(ClientRoomInfo::ListToByteData({Room(1, 3, 0), Room(2, 4, 0)}));
    });
    struct Case {
        int64_t room;
        TeskSid sid;
        size_t roomsLeft;
    };
    // The cases share one list and depend on their order. RoomFull keeps both rooms, since a seat
    // may free up again; MatchEnd then takes room 1 out and leaves one; JoinRoomFail takes out
    // room 2 and leaves none.
    const Case cases[] = {
        {1, TeskSid::RoomFull, 2}, {1, TeskSid::MatchEnd, 1}, {2, TeskSid::JoinRoomFail, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(model.RequestChRoomJoin(Room(c.room, 3, 0), RoomChaType::Player, ""));
        EXPECT_EQ(port.status, ActiveStatus::InRoom);
        // The failure is sent as a text id, which the notice shows translated.
        Result(TCMMsgId::CH_ROOM_JOIN_REQ, 2, [&](TeskByteList& l) { l.Write(static_cast<int32_t>(c.sid)); });
        EXPECT_EQ(model.Waiting(), LobbyWait::None);
        EXPECT_EQ(port.status, ActiveStatus::Online);
        EXPECT_EQ(notices.back(), (LobbyNotice{"SID_REQUEST", TeskLang::Translate(c.sid)}));
        EXPECT_EQ(model.Rooms().RawRooms().size(), c.roomsLeft);
    }
    // The request's find info and settings are emptied; the use items stay.
    port.request._useItems = {4};
    // Filled first, so that finding it empty afterwards shows that the join request cleared it.
    port.request._settings = RoomSettings{};
    ASSERT_TRUE(model.RequestChRoomJoin(Room(9, 3, 0), RoomChaType::Viewer, ""));
    EXPECT_EQ(model.Waiting(), LobbyWait::JoinView);
    EXPECT_FALSE(port.request._settings);
    EXPECT_EQ(port.request._useItems, std::vector<uint32_t>{4});
}

TEST_F(LobbyModelTest, TheServersCancelsEndThePlayRequestAndTheInvitation) {
    ASSERT_TRUE(model.RequestChRoomJoin(Room(1, 3, 0), RoomChaType::Player, ""));
    Give(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL);
    EXPECT_EQ(model.Waiting(), LobbyWait::None);
    EXPECT_TRUE(notices.empty()) << "an expiry closes without a message";

    Give(TCMMsgId::INVITE_PLAY_REQ, [](TeskByteList& l) {
        l.Write(uint32_t{3});
        l.Write(std::string("Friend"));
    });
    ASSERT_TRUE(model.Invitation());
    // Stands for the state while the invitation is open, so that Online below can only come from
    // the cancel.
    port.status = ActiveStatus::Busy;
    Give(TCMMsgId::INVITE_PLAY_CANCEL);
    EXPECT_FALSE(model.Invitation());
    EXPECT_EQ(port.status, ActiveStatus::Online);
    // An answer to an invitation that is gone sends nothing.
    const size_t sentBefore = port.sent.size();
    model.AcceptInvitePlay(3);
    EXPECT_EQ(port.sent.size(), sentBefore);
}

TEST_F(LobbyModelTest, AQuickMatchCancelThatCrossedAPairingKeepsWaitingForTheRoom) {
    port.mode = ThaiChessPlayMode::Online;
    model.OnPlaySettingsSel();
    EXPECT_EQ(model.Waiting(), LobbyWait::Match);
    model.RequestCreateMatchCancel();
    // Result 2 means that the cancel was refused. Ending the wait here would be wrong, because the
    // room message that follows still has to move the model on to the host connection.
    Result(TCMMsgId::CREATE_MATCH_CANCEL, 2);
    EXPECT_EQ(model.Waiting(), LobbyWait::Match) << "paired: ROOM_READY_JOIN follows";
    RoomReady(Room(4, 7, 8));
    EXPECT_EQ(model.Waiting(), LobbyWait::Host);
    EXPECT_TRUE(notices.empty());

    // A second model with no wait of its own, as the first is now waiting for its host. Give and
    // Result talk to the fixture's model only, so this answer is built by hand.
    LobbyModel again{port};
    again.RequestCreateMatch();
    TeskByteList list;
    // The list starts at the answered request, without the MSG_RES byte, because that id goes in
    // as an argument below.
    list.Write(static_cast<uint8_t>(TCMMsgId::CREATE_MATCH_REQ));
    list.Write(uint8_t{2});
    TeskByte reader(list.GetBytes());
    again.HandleMasterMessage(static_cast<uint8_t>(TCMMsgId::MSG_RES), reader);
    // A refused match request ends the wait, unlike the refused cancel above: no room will follow
    // it.
    EXPECT_EQ(again.Waiting(), LobbyWait::None);
    EXPECT_EQ(port.status, ActiveStatus::Online);
}

}  // namespace
