// A host in another process on the master's own connections: the host key,
// the lobby's requests going out as HOST_MS_* messages, the host's answers,
// results and reports coming back, and a malformed host message.
#include "SocialHarness.h"
#include "server/boundary/HostLinkMessages.h"

namespace master_test {
namespace {

// Shared by the master's settings and the hello in LinkedHost. The wrong-key test also cuts and
// extends it to make near misses, and searches the log for it.
constexpr const char* kKey = "host-key-0123456789abcdef";

// Turns an answer into {result, code}. The first body byte names the message being answered and is
// skipped. A code follows only when the result is not 1, so success reads as {1, 0} without
// touching bytes that are not there, and a refusal reads as, say, {2, 2}.
std::pair<uint8_t, int32_t> Reply(const Sent& sent) {
    auto reader = sent.Reader();
    reader.ReadByte();
    const uint8_t result = reader.ReadByte();
    return {result, result == 1 ? 0 : reader.ReadInt()};
}

// Plays the remote host by hand: a test sends host messages on a connection of its own and reads
// what the master sent there. The harness's in-process `host` stays available, so a test can tell
// which of the two was asked for a room.
class MasterHostLink : public SocialHarness {
protected:
    MasterHostLink() {
        MasterSettings settings;
        settings.hostKey = kKey;
        Restart(settings);
        Master().logSink = [this](LogLevel, std::string_view text) { logged += std::string(text) + "\n"; };
    }

    // A transport connection that presents `key`; the master's answer.
    uint64_t Present(const std::string& key, std::vector<Sent>* answer = nullptr) {
        // Numbers start at 1001 and grow with each call, so two hosts in one test never share a
        // connection.
        const uint64_t conn = 1000 + ++_hosts;
        Master().OnConnected(conn);
        Send(conn, HostLinkMessages::WriteHello({key, "10.0.0.5", "fd00::5", 7777, 100}));
        auto sent = Take(conn);
        // Take has already emptied the connection by now, whether or not the caller wants the
        // answer. Later Takes therefore show only what came after the hello.
        if (answer) *answer = sent;
        return conn;
    }
    uint64_t LinkedHost() {
        std::vector<Sent> answer;
        const uint64_t conn = Present(kKey, &answer);
        // EXPECT instead of ASSERT, because a gtest ASSERT returns without a value and cannot be
        // used in a function that returns one. That is also why the empty case needs its own guard
        // below.
        EXPECT_EQ(answer.size(), 1u);
        if (!answer.empty()) {
            EXPECT_EQ(Reply(answer[0]), (std::pair<uint8_t, int32_t>{1, 0}));
        }
        return conn;
    }
    // Two players paired by quick match; the room the host is asked for.
    std::optional<LobbyRoomCreate> Pair(const Player& a, const Player& b, uint64_t hostConn) {
        // The order matters: `a` waits in the queue first and `b` completes the pair, so `a` gets
        // seat 0. `b` names no side and so fits the side `a` asked for.
        CreateMatch(a, Quick(1, ThaiChessPlaySide::Player1, 5));
        CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
        for (const Sent& s : Take(hostConn)) {
            // The payload still starts with the message id, which the reader does not expect,
            // hence subspan(1). Other messages taken along the way are dropped, and nullopt means
            // the host was not asked for a room.
            if (s.id == TCMMsgId::HOST_MS_ROOM_CREATE)
                return HostLinkMessages::ReadRoomCreate(std::span(s.payload).subspan(1));
        }
        return std::nullopt;
    }

    std::string logged;

private:
    int _hosts = 0;
};

TEST_F(MasterHostLink, TheLinkedHostTakesTheRoomsAndItsResultsReachThePlayers) {
    const uint64_t hostConn = LinkedHost();
    Player a = Join("Anong"), b = Join("Somchai");
    auto room = Pair(a, b, hostConn);
    ASSERT_TRUE(room);
    ASSERT_EQ(room->seats.size(), 2u);
    EXPECT_EQ(room->seats[0].id, a.id);
    // value_or("?") makes a missing token fail the comparison instead of passing as an empty one.
    EXPECT_EQ(room->seats[0].gameToken, Master().GameToken(a.id).value_or("?"));
    EXPECT_TRUE(host.created.empty()) << "the in-process host is not asked while a host is linked";
    // Nobody is sent to the host before it accepts the room.
    EXPECT_TRUE(ReadyJoins(Take(a.conn)).empty());

    // Code 0 accepts the room. The reply names the request it answers and carries no room id. Only
    // after it do the players get their join message, with the addresses and port from the host's
    // hello.
    Send(hostConn, HostLinkMessages::WriteReply({TCMMsgId::HOST_MS_ROOM_CREATE, 0}));
    auto ready = ReadyJoins(Take(a.conn));
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].ipv4, "10.0.0.5");
    EXPECT_EQ(ready[0].ipv6, "fd00::5");
    EXPECT_EQ(ready[0].port, 7777);
    EXPECT_EQ(ready[0].room._roomId, room->roomId);
    Take(b.conn);

    RoomEndReport report;
    report.roomId = room->roomId;
    report.matchNumber = 1;
    report.end._end = ThaiChessEnd::Concede;
    report.end._winPlaySide = ThaiChessPlaySide::Player1;
    report.end._winChaId = a.id;
    report.isRated = true;
    report.plies = 8;
    report.seats = {{a.id, ThaiChessPlaySide::Player1, 1, 20.0, 10},
                    {b.id, ThaiChessPlaySide::Player2, 2, -20.0, 2}};
    // Read before the report goes out, so the check below is on the difference and does not depend
    // on what a new account starts with.
    const int32_t winsBefore = Stored(a.id).stats._win;
    Send(hostConn, HostLinkMessages::WriteRoomEnd(report));
    auto answer = Take(hostConn);
    ASSERT_EQ(answer.size(), 1u);
    // The whole payload is compared: the host must get a success reply that names its own
    // HOST_HS_ROOM_END message.
    EXPECT_EQ(answer[0].payload, HostLinkMessages::WriteReply({TCMMsgId::HOST_HS_ROOM_END, 0}));
    EXPECT_EQ(Stored(a.id).stats._win, winsBefore + 1);
    EXPECT_FALSE(Only(Take(a.conn), TCMMsgId::CHA_STATS_UPDATE).empty());
    EXPECT_FALSE(Only(Take(b.conn), TCMMsgId::CHA_QUEST_UPDATE).empty());

    // A ban takes the player out of the host's room (HOST_MS_CHA_LEAVE, reason 1).
    ASSERT_TRUE(Master().Ban(a.id, Now() + 3600 * kSec));
    // The ban only asks the host to remove the player. The place is still held afterwards and goes
    // when the host reports the exit.
    auto leave = Only(Take(hostConn), TCMMsgId::HOST_MS_CHA_LEAVE);
    ASSERT_EQ(leave.size(), 1u);
    auto left = HostLinkMessages::ReadChaLeave(std::span(leave[0].payload).subspan(1));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->roomId, room->roomId);
    EXPECT_EQ(left->id, a.id);
    EXPECT_EQ(left->reason, 1);

    // The players' places go with the exits and the room's end.
    EXPECT_TRUE(Master().HoldsRoomPlace(a.id));
    // An exit frees the place of the one player it names. The room's end then frees whoever is
    // left, here `b`.
    Send(hostConn, HostLinkMessages::WriteChaExit({room->roomId, a.id, RoomChaType::Player}));
    EXPECT_FALSE(Master().HoldsRoomPlace(a.id));
    EXPECT_TRUE(Master().HoldsRoomPlace(b.id));
    Send(hostConn, HostLinkMessages::WriteRoomDestroy({room->roomId, RoomDestroyReason::ClosedOrEmpty}));
    EXPECT_FALSE(Master().HoldsRoomPlace(b.id));
    EXPECT_FALSE(IsClosed(hostConn));
}

TEST_F(MasterHostLink, AWrongHostKeyIsRefusedAndDropped) {
    const std::string key = kKey;
    // Mostly near misses: a prefix, one character short, one too many, and another case of the
    // first letter. An empty key and one of 4096 characters cover the extremes of length.
    const std::string wrong[] = {"",
                                 "host-key",
                                 key.substr(0, key.size() - 1),
                                 key + "x",
                                 "Host-key-0123456789abcdef",
                                 std::string(4096, 'k')};
    for (const std::string& presented : wrong) {
        // Cut to 40 characters so that a failure does not print the 4096-character key.
        SCOPED_TRACE(presented.substr(0, 40));
        std::vector<Sent> answer;
        const uint64_t conn = Present(presented, &answer);
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(Reply(answer[0]), (std::pair<uint8_t, int32_t>{2, 2}));
        EXPECT_TRUE(IsClosed(conn));
    }
    // None of them became the lobby's host.
    Player a = Join("Anong"), b = Join("Somchai");
    CreateMatch(a, Quick(1, ThaiChessPlaySide::Player1, 5));
    CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
    // The pairing went to the in-process host, so no refused connection was left behind as the
    // link.
    EXPECT_EQ(host.created.size(), 1u);
    // One of the wrong keys is the right one plus "x". Logging what was presented would therefore
    // fail this check too, not just logging the configured key.
    EXPECT_EQ(logged.find(kKey), std::string::npos) << "the key is never logged";
    EXPECT_NE(logged.find("refused as a host"), std::string::npos);
}

TEST_F(MasterHostLink, AMasterWithoutAKeyTakesNoHost) {
    // Replaces the settings made by the fixture's constructor, and with them the key.
    Restart({});
    std::vector<Sent> answer;
    const uint64_t conn = Present("", &answer);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(Reply(answer[0]).first, 2);
    EXPECT_TRUE(IsClosed(conn));
}

TEST_F(MasterHostLink, MalformedHostMessagesAreDroppedAndThreeInARowCloseTheLink) {
    const uint64_t hostConn = LinkedHost();
    Player a = Join("Anong");
    // Copied before any bad message is sent, since the checks below compare the stored statistics
    // with it.
    const AccountRecord before = Stored(a.id);
    RoomEndReport report;
    report.roomId = 3;
    report.matchNumber = 1;
    report.plies = 9;
    report.isRated = true;
    report.seats = {{a.id, ThaiChessPlaySide::Player1, 1, 20.0, 10},
                    {NewAccount("B"), ThaiChessPlaySide::Player2, 2, -20.0, 2}};
    // Only a source of bytes: cut or patched copies of it are sent, never the whole report.
    const ByteArray whole = HostLinkMessages::WriteRoomEnd(report);
    // Every cut of a room end (the id byte kept) is refused and changes nothing.
    for (size_t length = 1; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // The end iterator is exclusive and length stops one short of the full size, so each
        // message lacks at least its last byte.
        Send(hostConn, ByteArray(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        // A good message in between keeps the count of malformed ones low.
        Send(hostConn, HostLinkMessages::WriteRoomDestroy({999, RoomDestroyReason::ClosedOrEmpty}));
        ASSERT_FALSE(IsClosed(hostConn));
    }
    EXPECT_EQ(Stored(a.id).stats, before.stats);
    EXPECT_TRUE(Take(hostConn).empty()) << "no answer to an unreadable report";

    // Values outside their range are refused as well.
    struct Bad {
        const char* what;
        ByteArray payload;
    };
    // Copies the report and changes one byte. `at` throws if the offset lies outside the report,
    // so a wrong offset fails the test instead of writing past the end.
    auto patched = [&](size_t at, uint8_t value) {
        ByteArray copy = whole;
        copy.at(at) = value;
        return copy;
    };
    // id, room id 8, match 4, EndGameData record 4 + 6, then the kind.
    const size_t kindAt = 1 + 8 + 4 + 4 + 6;
    // kindAt comes to 23, so the rated flag is at 24. The seat count follows those two bytes,
    // three four-byte values and the final game, which puts it at 37 plus the length of finalGame.
    // The remaining rows are written out byte by byte, starting with the message id.
    const Bad bad[] = {
        {"kind 3", patched(kindAt, 3)},
        {"rated flag 2", patched(kindAt + 1, 2)},
        {"seat count 3", patched(kindAt + 2 + 4 + 4 + 4 + report.finalGame.size(), 3)},
        {"reply result 0", ByteArray{146, 205, 0}},
        {"destroy reason 9", ByteArray{202, 1, 0, 0, 0, 0, 0, 0, 0, 9}},
        {"exit of type 7", ByteArray{203, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7}},
        {"kick cut short", ByteArray{204, 1, 0, 0}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        Send(hostConn, b.payload);
        Send(hostConn, HostLinkMessages::WriteRoomDestroy({999, RoomDestroyReason::ClosedOrEmpty}));
        EXPECT_FALSE(IsClosed(hostConn));
    }
    EXPECT_EQ(Stored(a.id).stats, before.stats);

    // The last message before this loop was a good one, so the count starts from zero and these
    // three are the first to come without a good one between them.
    for (int i = 0; i < 3; ++i) Send(hostConn, ByteArray{201, 1, 2});
    EXPECT_TRUE(IsClosed(hostConn));
}

TEST_F(MasterHostLink, WhenTheHostDropsItsWaitingRoomsFailAndTheLobbyGoesBackToItsOwnHost) {
    const uint64_t hostConn = LinkedHost();
    Player a = Join("Anong"), b = Join("Somchai");
    ASSERT_TRUE(Pair(a, b, hostConn));
    // Removes the earlier answers to CREATE_MATCH_REQ. The failure below arrives under the same
    // id, and ResultOf could otherwise pick up the first one.
    Take(a.conn);
    Take(b.conn);
    Master().OnDisconnected(hostConn);
    for (const Player* p : {&a, &b}) {
        auto res = ResultOf(Take(p->conn), TCMMsgId::CREATE_MATCH_REQ);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->result, 2) << "the paired room was never made";
        EXPECT_FALSE(Master().HoldsRoomPlace(p->id));
    }
    // The next pairing uses the in-process host again.
    CreateMatch(a, Quick(1, ThaiChessPlaySide::Player1, 5));
    CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
    // Exactly one also shows that the first pairing, which was sent to the linked host, was not
    // handed to the in-process host when the link dropped.
    EXPECT_EQ(host.created.size(), 1u);
}

TEST_F(MasterHostLink, ANewerLinkReplacesTheOlderOne) {
    const uint64_t older = LinkedHost();
    const uint64_t newer = LinkedHost();
    EXPECT_TRUE(IsClosed(older));
    Player a = Join("Anong"), b = Join("Somchai");
    EXPECT_TRUE(Pair(a, b, newer));
    // The older link's late messages count for nothing.
    Send(older, HostLinkMessages::WriteReply({TCMMsgId::HOST_MS_ROOM_CREATE, 0}));
    // The room is still waiting for an answer at this point, so an accept taken from the wrong
    // connection would have sent the players off.
    EXPECT_TRUE(ReadyJoins(Take(a.conn)).empty());
    // The end of the replaced connection must not be taken for the end of the current link. If it
    // were, the waiting room would fail and the accept from `newer` would bring no join message.
    Master().OnDisconnected(older);
    Send(newer, HostLinkMessages::WriteReply({TCMMsgId::HOST_MS_ROOM_CREATE, 0}));
    EXPECT_EQ(ReadyJoins(Take(a.conn)).size(), 1u);
}

}  // namespace
}  // namespace master_test
