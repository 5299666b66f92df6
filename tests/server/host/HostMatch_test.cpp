// Whole matches through the real transport against a host on a manual clock.
#include "HostHarness.h"
#include "rules/ThaiChessFen.h"

#include <iostream>
#include <random>

namespace HostTest {
namespace {

// White rooks on a7 and b1 against a king on h8: b1b8 gives check along the eighth rank while the
// other rook holds the seventh.
constexpr const char* kMateInOne = "7k/R7/8/8/8/8/8/1R2K3 w";

TEST_F(HostFixture, JoiningAnsweredWithTheRosterAndMatchReady) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto res = alice->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 1);
    auto roster = alice->WaitFor(TCHMsgId::ROOM_CHA_CONT);
    ASSERT_TRUE(roster);
    // Bob has not connected yet, so the roster lists the seats of the room and not those present.
    ASSERT_EQ(roster->members.size(), 2u);
    EXPECT_EQ(roster->members[0]._name, "Alice");
    // Both replies so far were taken by WaitFor, so an empty result means that nothing else came,
    // MATCH_READY in particular.
    EXPECT_EQ(alice->Barrier(), std::vector<TCHMsgId>{}) << "the owner waits";
    auto bob = Join(1, 12);
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::SV_CHA_JOIN));
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::MATCH_READY));
    EXPECT_TRUE(bob->WaitFor(TCHMsgId::MATCH_READY));
}

TEST_F(HostFixture, RefusedJoinsGiveTheirReason) {
    _host->CreateRoom(MakeRoom(1));
    struct Case {
        int64_t room;
        uint32_t id;
        std::string token;
        int32_t sid;
    } cases[] = {
        {2, 11, "token-11", 138},  // no such room
        {1, 99, "token-99", 138},  // not a member
        {1, 11, "token-12", 138},  // another member's token
        {1, 11, "", 138},
    };
    for (const Case& c : cases) {
        Client client(_port);
        client.Send(ClientMessages::ConnectRoom(c.room, c.id, c.token));
        auto res = client.WaitFor(TCHMsgId::MSG_RES);
        ASSERT_TRUE(res) << c.id;
        EXPECT_EQ(res->result, 2);
        // The four causes share one result and one sid, so a client cannot tell from them whether
        // the room, the id or the token was wrong.
        EXPECT_EQ(res->sid, c.sid);
    }
}

TEST_F(HostFixture, MateRelayedToItsEndFoundByTheHostAlone) {
    _host->CreateRoom(MakeRoom(1, 60000, kMateInOne));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    // Only the clock moves; no timers are run. The host charges these 1500 ms to Alice's move,
    // leaving 58500.
    _clock.Advance(1500);
    alice->Send(MoveFrom(kMateInOne, {}, "b1b8"));
    for (Client* c : {alice.get(), bob.get()}) {
        auto move = c->WaitFor(TCHMsgId::SV_MOVE_CHESS);
        ASSERT_TRUE(move);
        EXPECT_EQ(move->remainingMs, 60000 - 1500) << "think time at START_TURN minus the time used";
    }
    for (Client* c : {alice.get(), bob.get()})
        c->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    // The cursor in WaitFor moves forward only, so this also checks order: the turn starts first
    // and the end follows it. Neither client claims a mate; the host finds it when Bob's turn
    // begins.
    for (Client* c : {alice.get(), bob.get()}) ASSERT_TRUE(c->WaitFor(TCHMsgId::START_TURN));
    auto aliceEnd = alice->WaitFor(TCHMsgId::SV_END_GAME);
    auto bobEnd = bob->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(aliceEnd && bobEnd);
    EXPECT_EQ(aliceEnd->end._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(aliceEnd->end._winChaId, 11u);
    EXPECT_GT(aliceEnd->point, 0.0);
    EXPECT_LT(bobEnd->point, 0.0);
    // With equal ratings the expected score is 0.5, so a win earns 40 * (1 - 0.5) = 20.
    EXPECT_DOUBLE_EQ(aliceEnd->point, 20.0) << "K 40 between equal ratings";
    EXPECT_EQ(aliceEnd->coin, 0) << "fewer than 4 plies";
    auto ends = Reports("HOST_HS_ROOM_END");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["kind"], 1);
    EXPECT_EQ(ends[0]["end"], static_cast<int>(ThaiChessEnd::Checkmate));
    EXPECT_EQ(ends[0]["seats"].size(), 2u);
}

TEST_F(HostFixture, BareMaterialEndsAtTheNextTurnStart) {
    // The knight on c3 takes the rook on d1, leaving king and knight against a bare king.
    const char* fen = "4k3/8/8/8/8/2N5/8/3r3K w";
    _host->CreateRoom(MakeRoom(1, 60000, fen));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    alice->Send(MoveFrom(fen, {}, "c3d1"));
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    Advance(1000);  // nobody answers: the readiness gap starts the turn
    auto end = bob->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._end, ThaiChessEnd::Stalemate);
}

TEST_F(HostFixture, IllegalOutOfTurnAndForgedEndRefusedWhileTheRoomPlaysOn) {
    _host->CreateRoom(MakeRoom(1, 60000, kMateInOne));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    alice->Send(ClientMessages::Move(9999, 1, 7));      // no such piece
    alice->Send(ClientMessages::Move(1, 7, 7));         // a piece that cannot go there
    // MoveFrom can only find a black move on Black's turn, so a7a6 is played on the local board
    // first. The piece and its target are sound, and only the turn makes the host refuse it.
    bob->Send(MoveFrom(kMateInOne, {"a7a6"}, "h8g8"));  // Bob is not to move
    bob->Send(ClientMessages::EndClaim(static_cast<uint8_t>(ThaiChessEnd::Checkmate), 2));
    alice->Send(ClientMessages::Chat("hello"));
    // Alice's chat follows her two bad moves on the same connection, so its arrival shows that
    // they were handled. Bob's Barrier then does the same for his own messages.
    EXPECT_TRUE(bob->WaitFor(TCHMsgId::SV_CHAT_MSG));
    for (TCHMsgId id : bob->Barrier()) EXPECT_NE(id, TCHMsgId::SV_MOVE_CHESS);
    EXPECT_EQ(bob->Count(TCHMsgId::SV_END_GAME), 0);
    alice->Send(MoveFrom(kMateInOne, {}, "b1b8"));
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    Advance(1000);
    auto end = bob->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._winChaId, 11u);
    // The claim did not end the match when it was made; it shows up only as a report with Bob's
    // account id.
    auto disagreements = Reports("END_DISAGREEMENT");
    ASSERT_EQ(disagreements.size(), 1u) << "Bob's forged claim is stored";
    EXPECT_EQ(disagreements[0]["accountId"], 12);
}

// Alice has 5000 ms and a grace of 300, so nothing happens at 5299 and her time is up at 5300.
TEST_F(HostFixture, TimeUpAtTheTurnStartPlusRemainingPlusGrace) {
    _host->CreateRoom(MakeRoom(1, 5000));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    Advance(5000 + 299);
    EXPECT_EQ(alice->Barrier().size(), 0u) << "still within the grace";
    Advance(1);
    auto end = alice->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._end, ThaiChessEnd::Timeup);
    EXPECT_EQ(end->end._winChaId, 12u);
    // A move after the deadline is not relayed.
    alice->Send(ClientMessages::Move(1, 0, 2));
    for (TCHMsgId id : bob->Barrier()) EXPECT_NE(id, TCHMsgId::SV_MOVE_CHESS);
}

TEST_F(HostFixture, DrawOffersAcceptedDeclinedAndExpired) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    // Offered, then declined: the offerer hears the answer.
    alice->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    auto res = alice->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 1);
    // The clock has not moved since the offer, so both times can be compared exactly: the offer
    // lapses after 15 s, and Alice may offer again after 60 s.
    const int64_t now = _clock.NowMs();
    EXPECT_EQ(res->time, now + 15000);
    EXPECT_EQ(res->nextTime, now + 60000);
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::DRAW_REQ));
    bob->Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, 2));
    auto answer = alice->WaitFor(TCHMsgId::DRAW_RESP);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value, 2);
    // Within the cooldown Alice is refused; Bob may offer; it expires.
    alice->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    res = alice->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 2);
    // The cooldown belongs to the player who offered, so Alice's does not hold Bob back.
    bob->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::DRAW_REQ));
    Advance(15000);
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::DRAW_CANCEL));
    EXPECT_TRUE(bob->WaitFor(TCHMsgId::DRAW_CANCEL));
    // A late answer gets a DRAW_CANCEL, not a draw.
    alice->Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, 1));
    // The cursor is already past the first DRAW_CANCEL, so this must be a second one, sent in
    // reply to the answer.
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::DRAW_CANCEL));
    // After the cooldown Alice's offer is accepted.
    Advance(60000 - 15000);
    // The clock stands at 60000, just when nextTime allows a new offer. Alice has been to move all
    // along and would lose on time at 60300, so the step before this cannot be made much larger.
    alice->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::DRAW_REQ));
    bob->Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, 1));
    auto end = alice->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._end, ThaiChessEnd::DrawAgree);
    EXPECT_NEAR(end->point, 0.0, 1e-9);
}

TEST_F(HostFixture, CancelBeforeTheSecondMoveAndConcedeAfter) {
    _host->CreateRoom(MakeRoom(1));
    _host->CreateRoom([&] {
        auto r = MakeRoom(2);
        return r;
    }());
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    bob->Send(ClientMessages::Bare(TCHMsgId::MATCH_CANCEL));
    auto res = bob->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 1);
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::MATCH_CANCEL));
    ASSERT_EQ(Reports("HOST_HS_ROOM_END").size(), 1u);
    // A cancelled match is reported with kind 2, where one played to its end has 1.
    EXPECT_EQ(Reports("HOST_HS_ROOM_END")[0]["kind"], 2);

    auto alice2 = Join(2, 11);
    auto bob2 = Join(2, 12);
    StartMatch(*alice2, *bob2);
    const std::string start = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w";
    alice2->Send(MoveFrom(start, {}, "a3a4"));
    ASSERT_TRUE(bob2->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    for (Client* c : {alice2.get(), bob2.get()})
        c->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    ASSERT_TRUE(bob2->WaitFor(TCHMsgId::START_TURN));
    // The host's board has Alice's move on it, so the local one must have it too before Black's
    // move can be found.
    bob2->Send(MoveFrom(start, {"a3a4"}, "a6a5"));
    ASSERT_TRUE(alice2->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    // Two moves are on the board now, and the same request that worked in room 1 is refused.
    bob2->Send(ClientMessages::Bare(TCHMsgId::MATCH_CANCEL));
    res = bob2->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result, 2);
    EXPECT_EQ(res->sid, 136);
    bob2->Send(ClientMessages::Bare(TCHMsgId::CONCEDE));
    auto end = alice2->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._end, ThaiChessEnd::Concede);
    EXPECT_EQ(end->end._winChaId, 11u);
}

TEST_F(HostFixture, RematchSwapsTheSides) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    auto load = alice->WaitFor(TCHMsgId::LOAD_MATCH, 0);
    alice->Send(ClientMessages::Bare(TCHMsgId::CONCEDE));
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::SV_END_GAME));
    bob->Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::REMATCH_REQ));
    alice->Send(ClientMessages::Answer(TCHMsgId::REMATCH_RESP, 1));
    // Waiting for REMATCH_REQ has moved the cursor past Alice's earlier results, such as the one
    // for her join, so this one answers her REMATCH_RESP.
    auto res = alice->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->request, static_cast<uint8_t>(TCHMsgId::REMATCH_RESP));
    for (Client* c : {alice.get(), bob.get()}) ASSERT_TRUE(c->WaitFor(TCHMsgId::SV_REMATCH));
    alice->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
    auto reload = alice->WaitFor(TCHMsgId::LOAD_MATCH);
    ASSERT_TRUE(reload);
    JsonNode node = TeskJson::Parse(reload->text);
    EXPECT_EQ(node["matchConfig"]["p2"]["name"], "Alice") << "Alice played Player1 in the first match";
    EXPECT_EQ(node["matchConfig"]["p1"]["name"], "Bob");
    EXPECT_EQ(reload->value, static_cast<uint8_t>(ThaiChessReady::Join));
}

TEST_F(HostFixture, ChatEchoedWithTheRosterNameAndFiltered) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::MATCH_READY));
    // Spaces between letters, capitals and punctuation do not get a refused word through; the last
    // two texts fail for being empty and for their length.
    const std::string refused[] = {"b a d w o r d", "BADWORD!", "ค ว ย", "", std::string(121, 'x')};
    for (const std::string& text : refused) alice->Send(ClientMessages::Chat(text));
    alice->Send(ByteArray{17, 2, 0, 0, 0, 0xff, 0xfe});  // not UTF-8
    alice->Send(ClientMessages::Chat("good game"));
    // The first chat to arrive is the good one, so none of the six refused ones was relayed before
    // it.
    auto echo = alice->WaitFor(TCHMsgId::SV_CHAT_MSG);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->name, "Alice");
    EXPECT_EQ(echo->text, "good game");
    EXPECT_TRUE(bob->WaitFor(TCHMsgId::SV_CHAT_MSG));
    // The burst allows four more within the same second, then nothing.
    for (int i = 0; i < 6; ++i) alice->Send(ClientMessages::Chat("line " + std::to_string(i)));
    // Alice's Barrier shows that the host has handled her lines, and Bob's that whatever was
    // relayed has reached him. Both are needed, in this order, before counting.
    alice->Barrier();
    bob->Barrier();
    // The good game line plus four of the six numbered ones makes 5. The refused texts used up
    // none of this burst, or fewer would pass.
    EXPECT_EQ(bob->Count(TCHMsgId::SV_CHAT_MSG), 5);
    Advance(1000);
    alice->Send(ClientMessages::Chat("again"));
    alice->Barrier();
    bob->Barrier();
    EXPECT_EQ(bob->Count(TCHMsgId::SV_CHAT_MSG), 6);
}

TEST_F(HostFixture, AViewerJoinsAndIsKickedForGood) {
    RoomSetup room = MakeRoom(1);
    room.viewers.push_back(Seat(21, "Viewer"));
    _host->CreateRoom(room);
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    auto viewer = Join(1, 21);
    ASSERT_TRUE(viewer->WaitFor(TCHMsgId::MATCH_READY));
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::SV_CHA_JOIN));
    viewer->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
    auto load = viewer->WaitFor(TCHMsgId::LOAD_MATCH);
    ASSERT_TRUE(load);
    // A match that is already running loads with None; before play begins the value is Join.
    EXPECT_EQ(load->value, static_cast<uint8_t>(ThaiChessReady::None));
    viewer->Send(ClientMessages::Bare(TCHMsgId::CONCEDE));  // ignored from a viewer
    viewer->Send(ClientMessages::Kick(11));                 // viewers kick nobody
    bob->Send(ClientMessages::Kick(11));                    // only viewers are kicked
    alice->Barrier();
    bob->Send(ClientMessages::Kick(21));
    EXPECT_TRUE(viewer->WaitFor(TCHMsgId::ROOM_CHA_KICK));
    EXPECT_TRUE(viewer->WaitDisconnected());
    auto leave = alice->WaitFor(TCHMsgId::SV_CHA_LEAVE);
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->chaId, 21u);
    // A viewer's leaving does not end the match, and neither did the CONCEDE it sent.
    EXPECT_EQ(alice->Count(TCHMsgId::SV_END_GAME), 0);
    EXPECT_EQ(Reports("HOST_HS_ROOM_CHA_KICK").size(), 1u);
    auto again = Join(1, 21);
    auto res = again->WaitFor(TCHMsgId::MSG_RES);
    ASSERT_TRUE(res);
    // The token is still the right one, but a kicked member gets 140 where a wrong token gets 138.
    EXPECT_EQ(res->sid, 140);
}

TEST_F(HostFixture, ADroppedPlayerReturnsIntoTheRunningGame) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    // Time passes without running timers, so the two steps only add up on Alice's clock: 2000 +
    // 3000 = 5000 used, 55000 left.
    _clock.Advance(2000);
    alice.reset();  // Alice (to move) drops
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::SV_WAIT_LEAVE));
    _clock.Advance(3000);
    auto back = Join(1, 11);
    // This SYNC_TIME was not asked for; the host sends it ahead of LOAD_MATCH, and Client leaves
    // it out when counting answers.
    ASSERT_TRUE(back->WaitFor(TCHMsgId::SYNC_TIME));
    auto load = back->WaitFor(TCHMsgId::LOAD_MATCH);
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->flag);
    EXPECT_EQ(load->value, static_cast<uint8_t>(ThaiChessReady::None));
    EXPECT_EQ(load->time, kStartMs) << "the real turn start; the clock ran while away";
    EXPECT_TRUE(bob->WaitFor(TCHMsgId::SV_LEAVE_JOIN));
    back->Send(ClientMessages::LoadAck());
    const std::string start = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w";
    back->Send(MoveFrom(start, {}, "a3a4"));
    auto move = bob->WaitFor(TCHMsgId::SV_MOVE_CHESS);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->remainingMs, 60000 - 5000);
}

TEST_F(HostFixture, APlayerWhoNeverReturnsLosesByLeaving) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    bob.reset();
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::SV_WAIT_LEAVE));
    // The wait for Bob is 60000 ms. Alice is the one to move and her own time would run out only
    // at 60300, so the leave is decided first.
    Advance(59999);
    EXPECT_EQ(alice->Count(TCHMsgId::SV_END_GAME), 0);
    Advance(1);
    auto end = alice->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._end, ThaiChessEnd::Leave);
    EXPECT_EQ(end->end._winChaId, 11u);
    auto ends = Reports("HOST_HS_ROOM_END");
    ASSERT_EQ(ends.size(), 1u);
    for (const auto& seat : ends[0]["seats"]) {
        // Outcome 4 goes to the seat that left and 1 to the winner.
        EXPECT_EQ(seat["outcome"], seat["id"] == 12 ? 4 : 1);
    }
}

TEST_F(HostFixture, RandomPayloadsAfterAValidJoinLeaveTheRoomServing) {
    _host->CreateRoom(MakeRoom(1));
    _host->CreateRoom(MakeRoom(2));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    StartMatch(*alice, *bob);
    auto other = Join(2, 11);
    ASSERT_TRUE(other->WaitFor(TCHMsgId::MSG_RES));
    // The fixed seed gives the same payloads on every run, so a failure can be repeated.
    std::mt19937 random(5);
    int sent = 0;
    uint8_t lastId = 0;
    size_t lastSize = 0;
    for (int i = 0; i < 10000 && bob->IsConnected(); ++i) {
        // Between 1 and 40 bytes, never empty, so payload[0] below is there to read.
        ByteArray payload(1 + random() % 40);
        for (auto& b : payload) b = static_cast<uint8_t>(random());
        // Keep the ids that end or leave the match out of Bob's mouth.
        const uint8_t id = payload[0];
        if (id == 32 || id == 21 || id == 37 || id == 128 || id == 26) payload[0] = 17;
        // The clock stands still for all of this, so the test depends on the fixture's raised
        // messagesPerSecond.
        bob->Send(payload);
        lastId = payload[0];
        lastSize = payload.size();
        ++sent;
        // A good message between every two keeps Bob under the malformed rule.
        if (sent % 2 == 0) bob->Send(ClientMessages::Bare(TCHMsgId::SYNC_TIME));
        // Waits for the host to catch up, so that input cannot pile up over the whole run.
        if (sent % 200 == 0) bob->Barrier();
    }
    EXPECT_EQ(sent, 10000);
    // The loop also ends when Bob is cut off; the last id and size then point at the payload to
    // look into.
    if (sent != 10000) std::cerr << "last id " << int(lastId) << " size " << lastSize << "\n";
    // The room still serves Alice, and the other room its member.
    alice->Send(ClientMessages::Chat("still here"));
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::SV_CHAT_MSG));
    EXPECT_TRUE(other->IsConnected());
    other->Send(ClientMessages::Bare(TCHMsgId::SYNC_TIME));
    EXPECT_TRUE(other->WaitFor(TCHMsgId::SYNC_TIME));
}

}  // namespace
}  // namespace HostTest
