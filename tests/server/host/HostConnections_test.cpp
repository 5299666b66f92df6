// The host's connection rules and its computer opponent.
#include <thread>

#include "HostHarness.h"

namespace HostTest {
namespace {

// The limit is on malformed messages in a row, not in total. Two bad ones, a good one and two more
// bad ones leave the run at 2, though four were sent; the fifth makes it 3 and closes the
// connection.
TEST_F(HostFixture, ThreeMalformedMessagesInARowClose) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::ROOM_CHA_CONT));
    const ByteArray bad{1, 2, 3};  // a truncated CONNECT_ROOM
    alice->Send(bad);
    alice->Send(bad);
    alice->Send(ClientMessages::Bare(TCHMsgId::SYNC_TIME));  // a good one between restarts the count
    alice->Send(bad);
    alice->Send(bad);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::SYNC_TIME));
    EXPECT_TRUE(alice->IsConnected());
    alice->Send(bad);
    EXPECT_TRUE(alice->WaitDisconnected());
}

// The deadline is 20000 ms after connecting, and neither an ignored message nor a refused join
// pushes it back.
TEST_F(HostFixture, AConnectionThatNeverJoinsIsClosedAtTheDeadline) {
    Client idle(_port);
    ASSERT_TRUE(idle.IsConnected());
    idle.Send(ClientMessages::Chat("before joining: ignored"));
    idle.Send(ClientMessages::ConnectRoom(404, 11, "token-11"));  // refused: still not joined
    // The chat went out before the join on the same connection, so once the refusal is here the
    // chat has been dealt with and the count of 0 below means something.
    ASSERT_TRUE(idle.WaitFor(TCHMsgId::MSG_RES));
    EXPECT_EQ(idle.Count(TCHMsgId::SV_CHAT_MSG), 0);
    Advance(19999);
    EXPECT_TRUE(idle.IsConnected());
    Advance(1);
    EXPECT_TRUE(idle.WaitDisconnected());
}

// Replaces the base SetUp without calling it, so messagesPerSecond and the seed keep their
// HostServerConfig defaults; the base would raise the flood limit out of reach. TearDown is still
// the inherited one.
class FloodFixture : public HostFixture {
protected:
    void SetUp() override {
        HostServerConfig config;
        config.port = 0;
        config.clock = &_clock;
        _host = std::make_unique<HostServer>(config, _reports);
        _port = _host->Start();
    }
};

TEST_F(FloodFixture, MoreThanFiftyMessagesInOneSecondClose) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::ROOM_CHA_CONT));
    // The manual clock stands still, so all 60 fall within the same second however long the
    // sending takes.
    for (int i = 0; i < 60; ++i) alice->Send(ClientMessages::Bare(TCHMsgId::SYNC_TIME));
    EXPECT_TRUE(alice->WaitDisconnected());
}

TEST_F(HostFixture, TheComputerPlaysDeclinesDrawsAndAcceptsRematches) {
    RoomSetup room = MakeRoom(1);
    // The computer takes Bob's seat and needs no connection, so MATCH_READY comes after Alice
    // alone has joined.
    room.seats[1] = RoomMember::Computer();
    _host->CreateRoom(room);
    auto alice = Join(1, 11);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::MATCH_READY));
    alice->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
    auto load = alice->WaitFor(TCHMsgId::LOAD_MATCH);
    ASSERT_TRUE(load);
    EXPECT_EQ(TeskJson::Parse(load->text)["matchConfig"]["p2"]["name"], "Computer");
    alice->Send(ClientMessages::LoadAck());
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_PLAY));
    alice->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_TURN));
    const std::string start = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w";
    alice->Send(MoveFrom(start, {}, "a3a4"));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    alice->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_TURN));
    Advance(499);
    // The one move counted is Alice's own, which the host sends back to her as well.
    EXPECT_EQ(alice->Count(TCHMsgId::SV_MOVE_CHESS), 1) << "the computer thinks at least 0.5 s";
    // This brings the clock to 499 + 1001 = 1500 ms after the turn began. The move is charged up
    // to the moment the timers run, hence 60000 - 1500 = 58500 left.
    Advance(1001);
    auto reply = alice->WaitFor(TCHMsgId::SV_MOVE_CHESS);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->remainingMs, 60000 - 1500);
    alice->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_TURN));
    alice->Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
    auto answer = alice->WaitFor(TCHMsgId::DRAW_RESP);
    ASSERT_TRUE(answer);
    // 2 is a refusal; 1 would accept the draw.
    EXPECT_EQ(answer->value, 2);
    alice->Send(ClientMessages::Bare(TCHMsgId::CONCEDE));
    auto end = alice->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._winChaId, RoomMember::COMPUTER_ID);
    EXPECT_EQ(end->point, 0.0) << "computer matches are unrated";
    auto reports = Reports("HOST_HS_ROOM_END");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["seats"].size(), 1u) << "one entry per human seat";
    // There is no second person to answer: the request alone leads to SV_REMATCH.
    alice->Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::SV_REMATCH));
}

// The computer at a searching level, as the server settings choose it.
class ComputerLevelFixture : public HostFixture {
protected:
    void SetUp() override {
        HostServerConfig config;
        config.port = 0;
        config.clock = &_clock;
        config.room.seed = 7;
        config.messagesPerSecond = 1000000;
        config.room.computerLevel = 4;
        _host = std::make_unique<HostServer>(config, _reports);
        _port = _host->Start();
    }
};

TEST_F(ComputerLevelFixture, ASearchingComputerTakesTheMateItIsGiven) {
    // After c3c4 the computer (Black) mates with a8a1: the one-ply level
    // would play a random move here, a searching level never misses it.
    const std::string fen = "r3k3/8/8/8/8/2P5/1r6/7K w - - 0 1";
    RoomSetup room = MakeRoom(1, 60000, fen);
    room.seats[1] = RoomMember::Computer();
    _host->CreateRoom(room);
    auto alice = Join(1, 11);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::MATCH_READY));
    alice->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::LOAD_MATCH));
    alice->Send(ClientMessages::LoadAck());
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_PLAY));
    alice->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_TURN));
    alice->Send(MoveFrom(fen, {}, "c3c4"));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    alice->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::START_TURN));
    // Passes the computer's thinking delay in one jump; the test above relies on the same 1500 ms.
    Advance(1500);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::SV_MOVE_CHESS));
    // Alice's readiness alone is enough to start the next turn, where the mate is found.
    alice->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    auto end = alice->WaitFor(TCHMsgId::SV_END_GAME);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(end->end._winChaId, RoomMember::COMPUTER_ID);
}

TEST_F(HostFixture, AMemberConnectingAgainReplacesItsFirstConnection) {
    _host->CreateRoom(MakeRoom(1));
    auto first = Join(1, 11);
    ASSERT_TRUE(first->WaitFor(TCHMsgId::ROOM_CHA_CONT));
    auto second = Join(1, 11);
    ASSERT_TRUE(second->WaitFor(TCHMsgId::ROOM_CHA_CONT));
    EXPECT_TRUE(first->WaitDisconnected());
    // Bob's arrival makes the room complete, which shows that closing the first connection did not
    // free Alice's seat. He is held in a variable because destroying the client would drop him.
    auto bob = Join(1, 12);
    EXPECT_TRUE(second->WaitFor(TCHMsgId::MATCH_READY));
}

TEST_F(HostFixture, StoppingTheHostReportsEveryRoomGone) {
    _host->CreateRoom(MakeRoom(1));
    _host->CreateRoom(MakeRoom(2));
    auto alice = Join(1, 11);
    ASSERT_TRUE(alice->WaitFor(TCHMsgId::ROOM_CHA_CONT));
    // TearDown stops the host a second time, so Stop has to allow being called again. Room 2 is
    // reported too, although nobody joined it.
    _host->Stop();
    EXPECT_TRUE(alice->WaitDisconnected());
    auto destroyed = Reports("HOST_HS_ROOM_DESTROY");
    ASSERT_EQ(destroyed.size(), 2u);
    for (const auto& line : destroyed) EXPECT_EQ(line["reason"], 4);
}

}  // namespace
}  // namespace HostTest

namespace HostTest {
namespace {

TEST_F(HostFixture, AReturnBeforePlayThenADropDuringPlayStartsTheWait) {
    _host->CreateRoom(MakeRoom(1));
    auto alice = Join(1, 11);
    auto bob = Join(1, 12);
    for (Client* c : {alice.get(), bob.get()}) ASSERT_TRUE(c->WaitFor(TCHMsgId::MATCH_READY));
    for (Client* c : {alice.get(), bob.get()}) c->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
    ASSERT_TRUE(bob->WaitFor(TCHMsgId::LOAD_MATCH));
    // Destroying the client drops the connection. It is done before Join because the assignment
    // alone would connect the new client first and only then destroy the old one, which would test
    // replacement instead of return.
    bob.reset();
    bob = Join(1, 12);
    // The returning player gets LOAD_MATCH without sending CONNECT_MATCH again.
    auto reload = bob->WaitFor(TCHMsgId::LOAD_MATCH);
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->value, static_cast<uint8_t>(ThaiChessReady::Join));
    for (Client* c : {alice.get(), bob.get()}) c->Send(ClientMessages::LoadAck());
    for (Client* c : {alice.get(), bob.get()}) ASSERT_TRUE(c->WaitFor(TCHMsgId::START_PLAY));
    bob.reset();
    EXPECT_TRUE(alice->WaitFor(TCHMsgId::SV_WAIT_LEAVE));
}

}  // namespace
}  // namespace HostTest
