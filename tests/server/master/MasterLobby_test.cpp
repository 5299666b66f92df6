// The lobby through the master's message interface, with a host that
// records what it is asked: quick match and its compatibility rules, the
// computer opponent, private rooms with passwords, join requests, viewers,
// invitations, the host's answers and reports, and the lobby's races.
#include <algorithm>

#include "SocialHarness.h"
#include "framework/lang/TeskSid.h"

using namespace master_test;

namespace {

// Brings the enum to the plain integer that FailSid returns and that the recording host's
// createSid and joinSid take.
constexpr int32_t Sid(TeskSid sid) {
    return static_cast<int32_t>(sid);
}

// Lists the seated players, first seat before second, and skips an empty seat. A room with only
// its owner gives one id, and a viewer never shows up here.
std::vector<uint32_t> SeatIds(const ClientRoomInfo& room) {
    std::vector<uint32_t> ids;
    if (room._firstRchaInfo) ids.push_back(room._firstRchaInfo->_id);
    if (room._secRchaInfo) ids.push_back(room._secRchaInfo->_id);
    return ids;
}

// Searches the raw bytes instead of decoded fields, so a password is found wherever in the message
// it might have been written.
bool Contains(const ByteArray& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Drives the lobby with client messages and checks both ends: what each player was sent, and what
// the recording `host` was asked to do. Take empties a connection, so many tests call it just to
// discard messages before the step they check.
class MasterLobby : public SocialHarness {
protected:
    // A private room made by `owner`, ready on the host; its id.
    int64_t OpenPrivate(const Player& owner, const std::string& pw) {
        // The owner's messages are used up here, so callers start with an empty connection. If no
        // join message came, the expectation fails and the id is 0, which keeps the test from
        // reading an empty vector.
        CreateMatch(owner, Private("Room of mine", pw));
        auto ready = ReadyJoins(Take(owner.conn));
        EXPECT_EQ(ready.size(), 1u);
        return ready.empty() ? 0 : ready[0].room._roomId;
    }
};

TEST_F(MasterLobby, QuickMatchPairsCompatiblePlayersOnTheHost) {
    Player a = Join("Anong"), b = Join("Somchai"), friendOfA = Join("Malee");
    MakeFriends(a, friendOfA);
    // Result 1 means only that the request was accepted into the queue; no room exists until a
    // second player fits.
    CreateMatch(a, Quick(2, ThaiChessPlaySide::Player2, 5));
    auto toA = Take(a.conn);
    ASSERT_TRUE(ResultOf(toA, TCMMsgId::CREATE_MATCH_REQ));
    EXPECT_EQ(ResultOf(toA, TCMMsgId::CREATE_MATCH_REQ)->result, 1);
    EXPECT_TRUE(host.created.empty());

    // Channel 0, no side and 0 minutes leave everything open, so the room takes channel 2 and 5
    // minutes from `a`. `b` gets Player1, the side `a` left free.
    CreateMatch(b, Quick(0, ThaiChessPlaySide::None, 0));
    ASSERT_EQ(host.created.size(), 1u);
    const LobbyRoomCreate& room = host.created[0];
    EXPECT_EQ(room.channel, 2);
    EXPECT_EQ(room.thinkMinutes, 5);
    EXPECT_FALSE(room.isPrivate);
    EXPECT_FALSE(room.isNoRate);
    ASSERT_EQ(room.seats.size(), 2u);
    EXPECT_EQ(room.seats[0].id, a.id);
    EXPECT_EQ(room.seats[0].wantedSide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(room.seats[1].id, b.id);
    EXPECT_EQ(room.seats[1].wantedSide, ThaiChessPlaySide::Player1);
    EXPECT_EQ(room.seats[0].gameToken, Master().GameToken(a.id).value());
    EXPECT_FALSE(room.seats[0].gameToken.empty());

    // Both players must be told about the same room at the same address, with the seats in the
    // same order: the one who waited first, then the one who completed the pair.
    for (const Player* p : {&a, &b}) {
        auto sent = Take(p->conn);
        auto ready = ReadyJoins(sent);
        ASSERT_EQ(ready.size(), 1u) << p->name;
        EXPECT_EQ(ready[0].ipv4, "127.0.0.9");
        EXPECT_EQ(ready[0].ipv6, "::9");
        EXPECT_EQ(ready[0].port, 7999);
        EXPECT_EQ(ready[0].room._roomId, room.roomId);
        EXPECT_EQ(SeatIds(ready[0].room), (std::vector<uint32_t>{a.id, b.id}));
        EXPECT_TRUE(ready[0].room._isMatch);
    }
    // A room place forces InRoom, whatever the client says.
    EXPECT_EQ(StatusUpdates(Take(friendOfA.conn)),
              (std::vector<std::pair<uint32_t, ActiveStatus>>{{a.id, ActiveStatus::InRoom}}));
    // The friend gets no update, because the status seen by others stays InRoom while `a` holds
    // its place.
    SetStatus(a, ActiveStatus::Online);
    EXPECT_TRUE(Take(friendOfA.conn).empty());
    EXPECT_EQ(RoomList(friendOfA, 2).size(), 1u);
}

TEST_F(MasterLobby, IncompatibleRequestsStayQueued) {
    using S = ThaiChessPlaySide;
    struct Case {
        const char* what;
        RequestRoomInfo a, b;
        bool block = false;
    };
    // In each row the two requests would pair but for the one point named, so a row that does make
    // a room shows which rule failed. In the last two rows the obstacle lies partly or wholly in
    // the accounts, which the loop prepares.
    const Case cases[] = {
        {"same side", Quick(1, S::Player1, 5), Quick(1, S::Player1, 5)},
        {"other channel", Quick(1, S::None, 5), Quick(2, S::None, 5)},
        {"other think time", Quick(0, S::None, 5), Quick(0, S::None, 10)},
        {"other rating", Quick(0, S::None, 0, 0, RatingType::Rate),
         Quick(0, S::None, 0, 0, RatingType::NoRate)},
        {"point limit", Quick(0, S::None, 0, 100), Quick(0, S::None, 0)},
        {"blocked", Quick(0, S::None, 0), Quick(0, S::None, 0), true},
    };
    // Makes new names for each row (A0 and B0, then A1 and B1), so a block or raised points from
    // one row cannot affect another.
    int round = 0;
    for (const Case& c : cases) {
        Player a = Join("A" + std::to_string(round)), b = Join("B" + std::to_string(round));
        ++round;
        // Supplies the complete current statistics. The change below replaces them as a whole, so
        // it starts from these and raises only the points.
        AccountRecord strong = Stored(b.id);
        if (std::string(c.what) == "point limit") {
            // B is 150 points above A: beyond A's limit of 100.
            AccountChange change;
            change.accountId = b.id;
            ChaStats stats = strong.stats;
            stats._point += 150;
            change.stats = stats;
            ASSERT_EQ(Store().Commit(change), MasterStore::CommitResult::Ok);
            // The points were written straight to the store, behind the running session. `b`
            // therefore disconnects and logs in again before it asks for a match.
            Master().OnDisconnected(b.conn);
            b.conn = LoggedIn(b.id);
        }
        // `b` blocks `a`, although it is `a` who waits in the queue. The later player's own block
        // must stop the pairing too.
        if (c.block) AddByName(b, a.name, Relation::Block);
        CreateMatch(a, c.a);
        CreateMatch(b, c.b);
        EXPECT_TRUE(host.created.empty()) << c.what;
        EXPECT_TRUE(ReadyJoins(Take(a.conn)).empty()) << c.what;
        // Both requests leave the queue, or they could pair with those of the next row. Result 1
        // also shows that `a` was still waiting and had not been dropped as unfit.
        Send(a.conn, Msg(TCMMsgId::CREATE_MATCH_CANCEL));
        Send(b.conn, Msg(TCMMsgId::CREATE_MATCH_CANCEL));
        EXPECT_EQ(ResultOf(Take(a.conn), TCMMsgId::CREATE_MATCH_CANCEL)->result, 1) << c.what;
        Take(b.conn);
    }
}

TEST_F(MasterLobby, CancelWhileQueuedAndCancelCrossingAPairing) {
    Player a = Join("Anong"), b = Join("Somchai"), c = Join("Malee");
    CreateMatch(a, Quick(1, ThaiChessPlaySide::None, 5));
    Send(a.conn, Msg(TCMMsgId::CREATE_MATCH_CANCEL));
    EXPECT_EQ(ResultOf(Take(a.conn), TCMMsgId::CREATE_MATCH_CANCEL)->result, 1);
    // Would fit the first request exactly, so the missing room can only come from the cancel.
    CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
    EXPECT_TRUE(host.created.empty());  // A is gone from the queue

    // C pairs with B; B's cancel was already on its way: the room stands.
    CreateMatch(c, Quick(1, ThaiChessPlaySide::None, 5));
    ASSERT_EQ(host.created.size(), 1u);
    Send(b.conn, Msg(TCMMsgId::CREATE_MATCH_CANCEL));
    auto toB = Take(b.conn);
    // One Take holds both the failed cancel and the join message. The client learns that it was
    // too late to cancel and where to go instead.
    EXPECT_EQ(ResultOf(toB, TCMMsgId::CREATE_MATCH_CANCEL)->result, 2);
    EXPECT_EQ(ReadyJoins(toB).size(), 1u);
    EXPECT_TRUE(Master().Lobby().HoldsPlace(b.id));
    EXPECT_TRUE(Master().Lobby().HoldsPlace(c.id));
    // Anything else from B is refused while it holds its place.
    CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
    // A player holds at most one place, so a new request is refused here before it can enter the
    // queue.
    EXPECT_EQ(ResultOf(Take(b.conn), TCMMsgId::CREATE_MATCH_REQ)->result, 2);
}

TEST_F(MasterLobby, ComputerOpponentAfterTheWait) {
    MasterSettings settings;
    // Has to be switched on in the settings; the second half of this test shows that nothing
    // happens without it.
    settings.computerOpponents = 1;
    Restart(settings);
    Player a = Join("Anong");
    CreateMatch(a, Quick(3, ThaiChessPlaySide::Player1, 0));
    // Checks both sides of the limit: nothing after 19 seconds, and a room at 19 + 1 = 20.
    AdvanceSec(19);
    EXPECT_TRUE(host.created.empty());
    AdvanceSec(1);
    ASSERT_EQ(host.created.size(), 1u);
    const LobbyRoomCreate& room = host.created[0];
    // A game against the computer is unrated even though the request did not ask for that. The 0
    // minutes requested become 10, and the computer takes the side the player left free.
    EXPECT_TRUE(room.isNoRate);
    EXPECT_EQ(room.channel, 3);
    EXPECT_EQ(room.thinkMinutes, 10);
    ASSERT_EQ(room.seats.size(), 2u);
    EXPECT_EQ(room.seats[0].id, a.id);
    EXPECT_EQ(room.seats[1].id, RoomMember::COMPUTER_ID);
    EXPECT_TRUE(room.seats[1].isComputer);
    EXPECT_EQ(room.seats[1].name, "Computer");
    EXPECT_EQ(room.seats[1].wantedSide, ThaiChessPlaySide::Player2);
    auto ready = ReadyJoins(Take(a.conn));
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(SeatIds(ready[0].room), (std::vector<uint32_t>{a.id, RoomMember::COMPUTER_ID}));

    // Off (the standalone default): the player keeps waiting.
    Restart({});
    Player b = Join("Somchai");
    CreateMatch(b, Quick(1, ThaiChessPlaySide::None, 5));
    AdvanceSec(120);
    // The recording host keeps its list across the restart, so the one room is still that of the
    // first half. Six times the usual wait has added none.
    EXPECT_EQ(host.created.size(), 1u);
}

TEST_F(MasterLobby, PrivateRoomWithWrongAndRightPassword) {
    std::vector<std::string> logged;
    // Collects every line the master logs from here on, for the password check at the end. The
    // vector is declared before the players join, so it outlives all the traffic it records.
    Master().logSink = [&](LogLevel, std::string_view text) { logged.emplace_back(text); };
    Player owner = Join("Anong"), joiner = Join("Somchai");
    CreateMatch(owner, Private("A long room name", "Pw_9x"));
    auto toOwner = Take(owner.conn);
    EXPECT_EQ(ResultOf(toOwner, TCMMsgId::CREATE_MATCH_REQ)->result, 1);
    auto ready = ReadyJoins(toOwner);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(SeatIds(ready[0].room), std::vector<uint32_t>{owner.id});
    // The name is cut to 10 characters: "A long room name" has 16 and ends as "A long roo".
    EXPECT_EQ(ready[0].room._roomName, "A long roo");
    EXPECT_TRUE(ready[0].room._isUsePass);
    const int64_t roomId = ready[0].room._roomId;

    // Listed with the lock, never with the password.
    Send(joiner.conn, IdMsg(TCMMsgId::CH_ROOM_LIST_REQ, 1));
    auto listed = Take(joiner.conn);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(Contains(listed[0].payload, "Pw_9x"));

    // Differs from the real password only in its last character. The owner must not hear of the
    // attempt.
    JoinRoom(joiner, roomId, RoomChaType::Player, "Pw_9y");
    EXPECT_EQ(FailSid(Take(joiner.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::PwWrong));
    EXPECT_TRUE(Take(owner.conn).empty());

    JoinRoom(joiner, roomId, RoomChaType::Player, "Pw_9x");
    // Result 1 says that the request was passed to the owner, not that the joiner is in. The host
    // hears of the joiner only once the owner accepts.
    EXPECT_EQ(ResultOf(Take(joiner.conn), TCMMsgId::CH_ROOM_JOIN_REQ)->result, 1);
    auto asked = Only(Take(owner.conn), TCMMsgId::CH_ROOM_REQ_PLAY_REQ);
    ASSERT_EQ(asked.size(), 1u);
    TeskByte reader = asked[0].Reader();
    auto who = ClientRoomChaInfo::CreateFromByteData(reader);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->_id, joiner.id);
    EXPECT_EQ(who->_name, "Somchai");
    EXPECT_FALSE(Contains(asked[0].payload, "Pw_9x"));

    // Answer 1 accepts. The host is asked to take the joiner, and its consent sends the joiner to
    // the room.
    PlayAnswer(owner, 1, roomId);
    ASSERT_EQ(host.joins.size(), 1u);
    EXPECT_EQ(host.joins[0].roomId, roomId);
    EXPECT_EQ(host.joins[0].type, RoomChaType::Player);
    EXPECT_EQ(host.joins[0].member.id, joiner.id);
    auto toJoiner = Take(joiner.conn);
    // The owner's answer must come before the join message, so the first entry is checked by
    // position and the join message is looked up after it.
    ASSERT_GE(toJoiner.size(), 2u);
    EXPECT_EQ(toJoiner[0].id, TCMMsgId::CH_ROOM_REQ_PLAY_RESP);
    EXPECT_EQ(toJoiner[0].Reader().ReadByte(), 1);
    auto joined = ReadyJoins(toJoiner);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(SeatIds(joined[0].room), (std::vector<uint32_t>{owner.id, joiner.id}));
    // "Pw_9" begins both the wrong and the right password, so one search covers either of them.
    for (const std::string& line : logged) EXPECT_EQ(line.find("Pw_9"), std::string::npos) << line;
}

TEST_F(MasterLobby, BadPasswordsAndHostRefusalsMakeNoRoom) {
    Player owner = Join("Anong");
    // Six characters are refused, while the five of "Pw_9x" pass in the test above; the second
    // attempt contains a space. Both fail before the host is asked.
    CreateMatch(owner, Private("R", "six666"));
    EXPECT_EQ(ResultOf(Take(owner.conn), TCMMsgId::CREATE_MATCH_REQ)->result, 2);
    CreateMatch(owner, Private("R", "a b"));
    EXPECT_EQ(ResultOf(Take(owner.conn), TCMMsgId::CREATE_MATCH_REQ)->result, 2);
    EXPECT_TRUE(host.created.empty());

    // From here the recording host refuses new rooms. The request itself is valid, so this reaches
    // the later failure, where the place already given to the owner has to be released again.
    host.createSid = Sid(TeskSid::MatchingFail);
    CreateMatch(owner, Private("R", ""));
    auto sent = Take(owner.conn);
    EXPECT_EQ(ResultOf(sent, TCMMsgId::CREATE_MATCH_REQ)->result, 2);
    EXPECT_TRUE(ReadyJoins(sent).empty());
    EXPECT_FALSE(Master().Lobby().HoldsPlace(owner.id));
}

TEST_F(MasterLobby, JoinRequestDeclinedThenRefusedForThatRoom) {
    Player owner = Join("Anong"), joiner = Join("Somchai");
    const int64_t roomId = OpenPrivate(owner, "");
    JoinRoom(joiner, roomId, RoomChaType::Player, "");
    Take(joiner.conn), Take(owner.conn);
    // Answer 2 declines. The joiner gets the owner's answer and nothing else, and the host is
    // never asked.
    PlayAnswer(owner, 2, roomId);
    auto toJoiner = Take(joiner.conn);
    ASSERT_EQ(toJoiner.size(), 1u);
    EXPECT_EQ(toJoiner[0].id, TCMMsgId::CH_ROOM_REQ_PLAY_RESP);
    EXPECT_EQ(toJoiner[0].Reader().ReadByte(), 2);
    EXPECT_TRUE(host.joins.empty());
    // A decline lasts: the same player is turned away from this room without the owner being asked
    // again.
    JoinRoom(joiner, roomId, RoomChaType::Player, "");
    EXPECT_EQ(FailSid(Take(joiner.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::RoomProhibit));
    // A late second answer finds no request.
    PlayAnswer(owner, 1, roomId);
    // The decline used up the request, so a change of mind is answered as if the joiner had
    // cancelled.
    EXPECT_EQ(FailSid(Take(owner.conn), TCMMsgId::CH_ROOM_REQ_PLAY_RESP), Sid(TeskSid::PyerCancel));
}

TEST_F(MasterLobby, JoinRequestRulesAndExpiry) {
    Player owner = Join("Anong"), first = Join("Somchai"), second = Join("Malee");
    const int64_t roomId = OpenPrivate(owner, "");
    // No room has this id. The answer is the same as for a room that has ended.
    JoinRoom(first, 999, RoomChaType::Player, "");
    EXPECT_EQ(FailSid(Take(first.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::MatchEnd));
    JoinRoom(first, roomId, RoomChaType::Player, "");
    Take(first.conn), Take(owner.conn);
    // A room has one open join request at a time. The second player is refused at once and is not
    // put in line behind the first.
    JoinRoom(second, roomId, RoomChaType::Player, "");
    EXPECT_EQ(FailSid(Take(second.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::JoinRoomFail));
    // Only the owner answers.
    PlayAnswer(second, 1, roomId);
    // `second` is neither the owner nor the one asking. Its answer must leave the request of
    // `first` open, which the expiry below depends on.
    EXPECT_EQ(FailSid(Take(second.conn), TCMMsgId::CH_ROOM_REQ_PLAY_RESP), Sid(TeskSid::Error));

    // The request lives 30 seconds: silence at 29, and at 29 + 1 both sides are told that it is
    // cancelled.
    AdvanceSec(29);
    EXPECT_TRUE(Take(first.conn).empty());
    AdvanceSec(1);
    EXPECT_EQ(TakeIds(first.conn), std::vector{TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL});
    EXPECT_EQ(TakeIds(owner.conn), std::vector{TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL});
    // Expiry frees the room for the next request, so the player refused earlier is now accepted.
    JoinRoom(second, roomId, RoomChaType::Player, "");
    EXPECT_EQ(ResultOf(Take(second.conn), TCMMsgId::CH_ROOM_JOIN_REQ)->result, 1);
}

TEST_F(MasterLobby, ViewerJoinsAWaitingRoom) {
    Player owner = Join("Anong"), viewer = Join("Somchai");
    const int64_t roomId = OpenPrivate(owner, "k1");
    // Viewers need the password as well. With the right one the host is asked directly, without a
    // question to the owner.
    JoinRoom(viewer, roomId, RoomChaType::Viewer, "");
    EXPECT_EQ(FailSid(Take(viewer.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::PwWrong));
    JoinRoom(viewer, roomId, RoomChaType::Viewer, "k1");
    auto sent = Take(viewer.conn);
    ASSERT_EQ(host.joins.size(), 1u);
    EXPECT_EQ(host.joins[0].type, RoomChaType::Viewer);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(ResultOf(sent, TCMMsgId::CH_ROOM_JOIN_REQ)->result, 1);
    // The result comes before the join message, so the client sees its request answered before it
    // is told to move.
    EXPECT_EQ(sent[0].id, TCMMsgId::MSG_RES);
    auto ready = ReadyJoins(sent);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(SeatIds(ready[0].room), std::vector<uint32_t>{owner.id});  // a viewer, not a seat
    EXPECT_TRUE(Master().Lobby().HoldsPlace(viewer.id));

    // Kicked by the room: refused from then on.
    Master().Lobby().OnMemberExit(roomId, viewer.id);
    // These are the reports a host makes. The exit frees the viewer's place, and the kick is what
    // bars the return; the password is right in the attempt that follows.
    Master().Lobby().OnViewerKicked(roomId, viewer.id);
    EXPECT_FALSE(Master().Lobby().HoldsPlace(viewer.id));
    JoinRoom(viewer, roomId, RoomChaType::Viewer, "k1");
    EXPECT_EQ(FailSid(Take(viewer.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::RoomProhibit));
    // The host's refusal is passed on unchanged.
    Player other = Join("Malee");
    // Makes the recording host refuse the join. Its code must reach the player, and the place must
    // not stay with someone who never got in.
    host.joinSid = Sid(TeskSid::RoomFull);
    JoinRoom(other, roomId, RoomChaType::Viewer, "k1");
    EXPECT_EQ(FailSid(Take(other.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::RoomFull));
    EXPECT_FALSE(Master().Lobby().HoldsPlace(other.id));
}

TEST_F(MasterLobby, QueuedRequestIsListedAndPairedFromTheList) {
    Player a = Join("Anong"), b = Join("Somchai"), c = Join("Malee");
    CreateMatch(a, Quick(0, ThaiChessPlaySide::Player1, 5, 0, RatingType::NoRate));
    Take(a.conn);
    // The request was made for channel 0, which stands for no particular channel, so it is listed
    // under each of the three. It is shown as a room with one seat taken and no match yet.
    for (int32_t channel : {1, 2, 3}) {
        auto rooms = RoomList(b, channel);
        ASSERT_EQ(rooms.size(), 1u) << channel;
        EXPECT_EQ(SeatIds(rooms[0]), std::vector<uint32_t>{a.id});
        EXPECT_FALSE(rooms[0]._isMatch);
        EXPECT_TRUE(rooms[0]._isNoRate);
    }
    // Channels end at 3. A number past that gets an error answer, not an empty list.
    Send(b.conn, IdMsg(TCMMsgId::CH_ROOM_LIST_REQ, 4));
    EXPECT_EQ(FailSid(Take(b.conn), TCMMsgId::CH_ROOM_LIST_REQ), Sid(TeskSid::Error));

    const int64_t listed = RoomList(b, 1)[0]._roomId;
    // Criteria that do not hold for the joiner: 141.
    JoinRoom(c, listed, RoomChaType::Player, "", Quick(0, ThaiChessPlaySide::Player1, 0));
    // `c` asks for the same side as `a`, so the two cannot be paired. The request must stay queued
    // for `b`, who joins it next.
    EXPECT_EQ(FailSid(Take(c.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::RoomCondNotMet));
    // Joining a queued request needs no consent from its owner: asking for a match was consent
    // enough, and both are sent to the room at once.
    JoinRoom(b, listed, RoomChaType::Player, "");
    auto toB = Take(b.conn);
    EXPECT_EQ(ResultOf(toB, TCMMsgId::CH_ROOM_JOIN_REQ)->result, 1);
    ASSERT_EQ(ReadyJoins(toB).size(), 1u);
    EXPECT_EQ(ReadyJoins(Take(a.conn)).size(), 1u);
    ASSERT_EQ(host.created.size(), 1u);
    // The room keeps the id under which the request was listed, so a client can go on using the id
    // it picked from the list.
    EXPECT_EQ(host.created[0].roomId, listed);
    EXPECT_TRUE(host.created[0].isNoRate);
    EXPECT_EQ(host.created[0].seats[1].wantedSide, ThaiChessPlaySide::Player2);
}

TEST_F(MasterLobby, InvitationAcceptedMakesAPrivateRoomWithTheInvitersSettings) {
    Player a = Join("Anong"), b = Join("Somchai");
    MakeFriends(a, b);
    // These settings are to shape the room: 15 minutes, with a password. The answer from `b` below
    // carries different ones, to show that they have no effect.
    RequestRoomInfo invite = Private("", "ab", 15);
    Invite(a, b, invite);
    EXPECT_EQ(ResultOf(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ)->result, 1);
    auto asked = Only(Take(b.conn), TCMMsgId::INVITE_PLAY_REQ);
    ASSERT_EQ(asked.size(), 1u);
    TeskByte reader = asked[0].Reader();
    // The invitation starts with the inviter's id, which the invitee sends back in the answer,
    // followed by the name.
    EXPECT_EQ(reader.ReadUInt(), a.id);
    EXPECT_EQ(reader.ReadUTF8String(), "Anong");

    InviteAnswer(b, 1, a.id, Quick(2, ThaiChessPlaySide::Player1, 3));
    // Each connection is emptied once, and the checks below pick their messages out of these two
    // lists. A second Take would find nothing.
    auto toB = Take(b.conn), toA = Take(a.conn);
    EXPECT_EQ(ResultOf(toB, TCMMsgId::INVITE_PLAY_RESP)->result, 1);
    auto answer = Only(toA, TCMMsgId::INVITE_PLAY_RESP);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].Reader().ReadByte(), 1);
    ASSERT_EQ(host.created.size(), 1u);
    const LobbyRoomCreate& room = host.created[0];
    EXPECT_TRUE(room.isPrivate);
    EXPECT_EQ(room.thinkMinutes, 15);  // the invitee's find info is ignored
    EXPECT_EQ(room.name, "Anong");
    // Neither wish comes from the answer, in which `b` asked for Player1. The inviter has the
    // first seat and that side, and the invitee gets the other.
    EXPECT_EQ(room.seats[0].wantedSide, ThaiChessPlaySide::Player1);
    EXPECT_EQ(room.seats[1].wantedSide, ThaiChessPlaySide::Player2);
    ASSERT_EQ(ReadyJoins(toA).size(), 1u);
    ASSERT_EQ(ReadyJoins(toB).size(), 1u);
    EXPECT_EQ(SeatIds(ReadyJoins(toB)[0].room), (std::vector<uint32_t>{a.id, b.id}));
}

TEST_F(MasterLobby, InvitationDeclinedRefusedAndExpired) {
    Player a = Join("Anong"), b = Join("Somchai"), stranger = Join("Malee");
    MakeFriends(a, b);
    Invite(a, stranger, Private("", ""));
    // Only friends can be invited, and the stranger must not notice the attempt.
    EXPECT_EQ(FailSid(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ), Sid(TeskSid::InviteError));
    EXPECT_TRUE(Take(stranger.conn).empty());

    SetStatus(b, ActiveStatus::Busy);
    Invite(a, b, Private("", ""));
    EXPECT_EQ(FailSid(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ), Sid(TeskSid::InviteBusy));
    SetStatus(b, ActiveStatus::Online);
    // Discards the status changes of `b` that `a` was sent as a friend.
    Take(a.conn);

    Invite(a, b, Private("", ""));
    Take(a.conn), Take(b.conn);
    Invite(a, b, Private("", ""));  // one pending invitation per inviter
    EXPECT_EQ(FailSid(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ), Sid(TeskSid::InviteError));
    InviteAnswer(b, 2, a.id);
    // Declining is itself a successful request, so `b` gets result 1. The 2 goes to `a`, as the
    // answer to the invitation.
    EXPECT_EQ(ResultOf(Take(b.conn), TCMMsgId::INVITE_PLAY_RESP)->result, 1);
    auto declined = Only(Take(a.conn), TCMMsgId::INVITE_PLAY_RESP);
    ASSERT_EQ(declined.size(), 1u);
    EXPECT_EQ(declined[0].Reader().ReadByte(), 2);
    // Answering again: no such invitation.
    InviteAnswer(b, 1, a.id);
    EXPECT_EQ(FailSid(Take(b.conn), TCMMsgId::INVITE_PLAY_RESP), Sid(TeskSid::InviteError));

    Invite(a, b, Private("", ""));
    Take(a.conn), Take(b.conn);
    // An invitation lives 60 seconds, twice as long as a join request: nothing at 59, and at 59 +
    // 1 both players are told.
    AdvanceSec(59);
    EXPECT_TRUE(Take(b.conn).empty());
    AdvanceSec(1);
    EXPECT_EQ(TakeIds(b.conn), std::vector{TCMMsgId::INVITE_PLAY_CANCEL});
    auto expired = Only(Take(a.conn), TCMMsgId::INVITE_PLAY_RESP);
    ASSERT_EQ(expired.size(), 1u);
    // Expiry reaches the inviter as the same answer 2 as a decline, while the invitee gets a
    // cancel.
    EXPECT_EQ(expired[0].Reader().ReadByte(), 2);
    // An accept that crossed the expiry finds no invitation: no room.
    InviteAnswer(b, 1, a.id);
    EXPECT_EQ(FailSid(Take(b.conn), TCMMsgId::INVITE_PLAY_RESP), Sid(TeskSid::InviteError));
    EXPECT_TRUE(Take(a.conn).empty());
    EXPECT_TRUE(host.created.empty());
}

TEST_F(MasterLobby, FriendsRoomLookup) {
    Player a = Join("Anong"), b = Join("Somchai"), stranger = Join("Malee");
    MakeFriends(a, b);
    Send(a.conn, IdMsg(TCMMsgId::CH_ROOM_INFO_REQ, b.id));
    // `b` is a friend but in no room yet, which fails just as the stranger's question does at the
    // end.
    EXPECT_EQ(ResultOf(Take(a.conn), TCMMsgId::CH_ROOM_INFO_REQ)->result, 2);
    const int64_t roomId = OpenPrivate(b, "");
    Send(a.conn, IdMsg(TCMMsgId::CH_ROOM_INFO_REQ, b.id));
    auto res = ResultOf(Take(a.conn), TCMMsgId::CH_ROOM_INFO_REQ);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 1);
    // On success the room record follows the result byte, so it is read from what ResultOf left
    // over.
    auto room = ClientRoomInfo::CreateFromByteData(res->rest);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->_roomId, roomId);
    // Only for a friend.
    Send(stranger.conn, IdMsg(TCMMsgId::CH_ROOM_INFO_REQ, b.id));
    EXPECT_EQ(ResultOf(Take(stranger.conn), TCMMsgId::CH_ROOM_INFO_REQ)->result, 2);
}

TEST_F(MasterLobby, HostReportsReleasePlacesAndFailPendingJoins) {
    Player owner = Join("Anong"), joiner = Join("Somchai"), friendOfOwner = Join("Malee");
    MakeFriends(owner, friendOfOwner);
    const int64_t roomId = OpenPrivate(owner, "");
    JoinRoom(joiner, roomId, RoomChaType::Player, "");
    // The joiner's request has been answered with success and is now waiting for the owner, who
    // will never get to decide.
    Take(joiner.conn), Take(owner.conn), Take(friendOfOwner.conn);
    Master().Lobby().OnRoomDestroyed(roomId);
    // The join request was already answered, so the failure comes under the id of the pending
    // question, CH_ROOM_REQ_PLAY_REQ.
    EXPECT_EQ(FailSid(Take(joiner.conn), TCMMsgId::CH_ROOM_REQ_PLAY_REQ), Sid(TeskSid::MatchEnd));
    EXPECT_FALSE(Master().Lobby().HoldsPlace(owner.id));
    // Once the place is gone InRoom is no longer forced, and friends see the owner as Online
    // again.
    EXPECT_EQ(StatusUpdates(Take(friendOfOwner.conn)),
              (std::vector<std::pair<uint32_t, ActiveStatus>>{{owner.id, ActiveStatus::Online}}));
    JoinRoom(joiner, roomId, RoomChaType::Player, "");
    EXPECT_EQ(FailSid(Take(joiner.conn), TCMMsgId::CH_ROOM_JOIN_REQ), Sid(TeskSid::MatchEnd));
}

TEST_F(MasterLobby, BanAndKickTakeThePlayerOutOfItsRoom) {
    Player owner = Join("Anong"), viewer = Join("Somchai");
    const int64_t roomId = OpenPrivate(owner, "");
    JoinRoom(viewer, roomId, RoomChaType::Viewer, "");
    ASSERT_TRUE(Master().Ban(owner.id, Now() + 3600 * kSec));
    ASSERT_TRUE(Master().Kick(viewer.id, ""));
    using Left = std::tuple<int64_t, uint32_t, uint8_t>;
    // The host is told why each one has to leave: 1 for the ban, 2 for the kick. It applies to
    // viewers as well as to the owner, in the order of the two calls.
    EXPECT_EQ(host.left, (std::vector<Left>{{roomId, owner.id, 1}, {roomId, viewer.id, 2}}));
    // The places go when the host reports the exits.
    EXPECT_TRUE(Master().Lobby().HoldsPlace(owner.id));
    // Until this report the lobby goes on counting the owner as in the room, even though the ban
    // has taken effect.
    Master().Lobby().OnMemberExit(roomId, owner.id);
    EXPECT_FALSE(Master().Lobby().HoldsPlace(owner.id));
}

TEST_F(MasterLobby, AdminRoomsListsRoomsAndQueueWithoutPasswords) {
    Player owner = Join("Anong"), waiting = Join("Somchai");
    OpenPrivate(owner, "zz9");
    // Nobody else is waiting, so the request stays in the queue and the listing has one entry of
    // each kind.
    CreateMatch(waiting, Quick(2, ThaiChessPlaySide::None, 5));
    const JsonNode rooms = Master().Lobby().AdminRooms();
    ASSERT_EQ(rooms["rooms"].size(), 1u);
    EXPECT_EQ(rooms["rooms"][0]["seats"][0].get<uint32_t>(), owner.id);
    EXPECT_EQ(rooms["rooms"][0]["isUsePass"].get<int>(), 1);
    ASSERT_EQ(rooms["queue"].size(), 1u);
    EXPECT_EQ(rooms["queue"][0]["accountId"].get<uint32_t>(), waiting.id);
    // Searches the text of the whole listing, so a password under any name would be found. That
    // the room has one is shown only by isUsePass.
    EXPECT_EQ(TeskJson::ToText(rooms).find("zz9"), std::string::npos);
}

TEST_F(MasterLobby, MalformedLobbyRequestsGetTheirErrorAnswer) {
    Player a = Join("Anong");
    const TCMMsgId ids[] = {TCMMsgId::CREATE_MATCH_REQ, TCMMsgId::CH_ROOM_JOIN_REQ,
                            TCMMsgId::INVITE_PLAY_REQ};
    for (TCMMsgId id : ids) {
        // A record whose length runs past the payload.
        Send(a.conn, Msg(id, [](TeskByteList& l) {
                 // The second number promises 1000 bytes, but the message ends right there. The
                 // reader has to notice this before it takes them.
                 l.Write(int32_t{4});
                 l.Write(int32_t{1000});
             }));
        auto res = ResultOf(Take(a.conn), id);
        ASSERT_TRUE(res) << TCMMsgIdName(static_cast<uint8_t>(id));
        EXPECT_EQ(res->result, 2);
        // The well-formed request after the second and third rounds means that at most two
        // malformed ones arrive in a row. The connection is expected to stay open.
        if (id != TCMMsgId::CREATE_MATCH_REQ) Send(a.conn, Msg(TCMMsgId::ITEM_META_REQ));
        Take(a.conn);
    }
    EXPECT_FALSE(IsClosed(a.conn));
    EXPECT_TRUE(host.created.empty());
}

// --- the lobby's races ------------------------------------------------------------

TEST_F(MasterLobby, AcceptCrossingACancelOfTheJoinRequest) {
    Player owner = Join("Anong"), joiner = Join("Somchai");
    const int64_t roomId = OpenPrivate(owner, "");
    // The joiner's cancel first: the owner's late accept is told, nobody joins.
    JoinRoom(joiner, roomId, RoomChaType::Player, "");
    Take(joiner.conn), Take(owner.conn);
    // The cancel names the room, not the request, which is enough because a room has only one open
    // at a time.
    Send(joiner.conn, Msg(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL, [&](TeskByteList& l) { l.Write(roomId); }));
    EXPECT_EQ(TakeIds(owner.conn), std::vector{TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL});
    PlayAnswer(owner, 1, roomId);
    EXPECT_EQ(FailSid(Take(owner.conn), TCMMsgId::CH_ROOM_REQ_PLAY_RESP), Sid(TeskSid::PyerCancel));
    EXPECT_TRUE(host.joins.empty());
    EXPECT_TRUE(Take(joiner.conn).empty());
    EXPECT_FALSE(Master().Lobby().HoldsPlace(joiner.id));

    // The accept first (the host still answering): the late cancel changes
    // nothing and the joiner ends in the room.
    host.hold = true;
    // The joiner may ask again after its own cancel, unlike after a decline, which bars it from
    // the room.
    JoinRoom(joiner, roomId, RoomChaType::Player, "");
    Take(joiner.conn), Take(owner.conn);
    // The accept reaches the host, which holds its answer back. The request is settled from then
    // on, and the cancel that follows finds nothing to withdraw.
    PlayAnswer(owner, 1, roomId);
    Send(joiner.conn, Msg(TCMMsgId::CH_ROOM_REQ_PLAY_CANCEL, [&](TeskByteList& l) { l.Write(roomId); }));
    EXPECT_TRUE(Take(owner.conn).empty());
    // Lets the held answer through. Only now does the joiner get its join message.
    host.ReleaseHeld();
    auto toJoiner = Take(joiner.conn);
    EXPECT_EQ(ReadyJoins(toJoiner).size(), 1u);
    EXPECT_TRUE(Master().Lobby().HoldsPlace(joiner.id));
}

TEST_F(MasterLobby, InvitationAcceptCrossingTheInvitersCancel) {
    Player a = Join("Anong"), b = Join("Somchai");
    MakeFriends(a, b);
    Invite(a, b, Private("", ""));
    Take(a.conn), Take(b.conn);
    // The cancel names the invitee. `b` is told at once, so its accept below stands for one that
    // was sent before the news arrived.
    Send(a.conn, IdMsg(TCMMsgId::INVITE_PLAY_CANCEL, b.id));
    EXPECT_EQ(ResultOf(Take(a.conn), TCMMsgId::INVITE_PLAY_CANCEL)->result, 1);
    EXPECT_EQ(TakeIds(b.conn), std::vector{TCMMsgId::INVITE_PLAY_CANCEL});
    InviteAnswer(b, 1, a.id);
    EXPECT_EQ(FailSid(Take(b.conn), TCMMsgId::INVITE_PLAY_RESP), Sid(TeskSid::InviteError));
    // The inviter hears nothing of the late accept, having been told already that the cancel
    // succeeded.
    EXPECT_TRUE(Take(a.conn).empty());
    EXPECT_TRUE(host.created.empty());
    EXPECT_FALSE(Master().Lobby().HoldsPlace(a.id));
    EXPECT_FALSE(Master().Lobby().HoldsPlace(b.id));
}

TEST_F(MasterLobby, InvitationToAFriendWhoWentOffline) {
    Player a = Join("Anong"), b = Join("Somchai");
    MakeFriends(a, b);
    // Gone before the invitation: refused at once.
    Send(b.conn, Msg(TCMMsgId::LOGOUT_REQ));
    // Discards the news that the friend went offline, so that the next message read is the answer
    // to the invitation.
    Take(a.conn);
    Invite(a, b, Private("", ""));
    EXPECT_EQ(FailSid(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ), Sid(TeskSid::InviteOffline));

    // Gone while it is pending: the inviter is told, the late accept of a
    // new session finds nothing.
    SendLogin(b.conn, b.id);
    // `b` logged in again on the same connection, which stayed open after the logout.
    Take(b.conn), Take(a.conn);
    Invite(a, b, Private("", ""));
    Take(a.conn), Take(b.conn);
    Master().OnDisconnected(b.conn);
    // The invitation had been answered with success when it was sent. This is a second, later
    // result under the same id, not the answer to a new request.
    EXPECT_EQ(FailSid(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ), Sid(TeskSid::InviteOffline));
    // The same account on a new connection. Pending invitations do not carry over to it, so its
    // accept must fail.
    Player back{b.id, LoggedIn(b.id), b.name};
    InviteAnswer(back, 1, a.id);
    EXPECT_EQ(FailSid(Take(back.conn), TCMMsgId::INVITE_PLAY_RESP), Sid(TeskSid::InviteError));
    EXPECT_TRUE(host.created.empty());
    // The inviter may invite again at once.
    Invite(a, back, Private("", ""));
    // An inviter may have one invitation open. This one would be refused if the lost one still
    // counted.
    EXPECT_EQ(ResultOf(Take(a.conn), TCMMsgId::INVITE_PLAY_REQ)->result, 1);
}

}  // namespace
