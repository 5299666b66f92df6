// The byte forms of the master-host link: each message read back as written,
// and every cut of it refused without a throw.
#include <gtest/gtest.h>

#include "server/boundary/HostLinkMessages.h"

namespace {

using namespace HostLinkMessages;

// Two calls with the same arguments give equal members, so a test can build the expected value
// anew instead of keeping the one it sent. The isComputer flag is left at its default; the
// computer seat in the room message covers it.
RoomMember Member(uint32_t id, const std::string& name) {
    RoomMember member;
    member.id = id;
    member.name = name;
    member.stats._win = 3;
    member.stats._point = 1012.5;
    member.stats._highestPoint = 1030.0;
    member.wantedSide = ThaiChessPlaySide::Player2;
    member.useItems = {1001, 2002};
    member.gameToken = "token-" + name;
    member.matchCoinsLeft = 170;
    return member;
}

// Compares field by field with EXPECT rather than ASSERT, so one wrong field does not hide the
// others. A field added to RoomMember needs a line here, or its loss on the link goes unnoticed.
void ExpectSameMember(const RoomMember& a, const RoomMember& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.stats, b.stats);
    EXPECT_EQ(a.wantedSide, b.wantedSide);
    EXPECT_EQ(a.useItems, b.useItems);
    EXPECT_EQ(a.gameToken, b.gameToken);
    EXPECT_EQ(a.isComputer, b.isComputer);
    EXPECT_EQ(a.matchCoinsLeft, b.matchCoinsLeft);
}

// Drops the first byte, the message id, because the readers take only what follows it. The result
// is a view: the payload must outlive it and must hold at least that one byte. A temporary payload
// is enough when writing and reading happen in one expression, as it lives until the expression
// ends.
std::span<const uint8_t> Fields(const ByteArray& payload) {
    return std::span(payload).subspan(1);
}

TEST(HostLinkMessages, EveryMessageReadsBackAsWritten) {
    auto hello = ReadHello(Fields(WriteHello({"k", "10.0.0.1", "fd00::1", 7531, 40})));
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->hostKey, "k");
    EXPECT_EQ(hello->ipv6, "fd00::1");
    EXPECT_EQ(hello->port, 7531);
    EXPECT_EQ(hello->capacity, 40);

    LobbyRoomCreate room;
    // Needs more than 32 bits: an id cut to its low 32 bits would read back as 0.
    room.roomId = 1LL << 40;
    room.channel = 2;
    room.channelRoomId = 9;
    // Thai letters take three bytes each in UTF-8, so a length counted in characters instead of
    // bytes would cut this name short.
    room.name = "ห้องหนึ่ง";
    room.isPrivate = true;
    room.thinkMinutes = 3;
    // One person and one computer fill both seats, the largest number the reader accepts.
    room.seats = {Member(5, "Anong"), RoomMember::Computer()};
    auto created = ReadRoomCreate(Fields(WriteRoomCreate(room)));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->roomId, room.roomId);
    EXPECT_EQ(created->name, room.name);
    EXPECT_TRUE(created->isPrivate);
    // Never set above, so it must stay false while isPrivate is true; two flags written in the
    // wrong order would show here.
    EXPECT_FALSE(created->isNoRate);
    EXPECT_EQ(created->thinkMinutes, 3);
    // ASSERT, because the next lines index both seats.
    ASSERT_EQ(created->seats.size(), 2u);
    ExpectSameMember(created->seats[0], room.seats[0]);
    ExpectSameMember(created->seats[1], room.seats[1]);

    auto join = ReadChaJoin(Fields(WriteChaJoin({77, RoomChaType::Viewer, Member(6, "Malee")})));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->roomId, 77);
    EXPECT_EQ(join->type, RoomChaType::Viewer);
    ExpectSameMember(join->member, Member(6, "Malee"));

    auto leave = ReadChaLeave(Fields(WriteChaLeave({77, 6, 2})));
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->id, 6u);
    EXPECT_EQ(leave->reason, 2);

    RoomEndReport report;
    report.roomId = 77;
    report.matchNumber = 2;
    report.end._end = ThaiChessEnd::Timeup;
    report.end._winPlaySide = ThaiChessPlaySide::Player2;
    report.end._winChaId = 6;
    report.isRated = true;
    report.plies = 41;
    report.seconds = 610;
    report.finalGame = R"({"histActions":[]})";
    // In order: id, side, outcome, point change and coin change. Player 5 loses with outcome 2,
    // 12.25 points down but still 2 coins up; player 6 wins with outcome 1 and matches _winChaId.
    // The negative change checks that the sign survives.
    report.seats = {{5, ThaiChessPlaySide::Player1, 2, -12.25, 2},
                    {6, ThaiChessPlaySide::Player2, 1, 12.25, 10}};
    auto end = ReadRoomEnd(Fields(WriteRoomEnd(report)));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, report.end);
    // The report never sets a kind, so this is its default carried across.
    EXPECT_EQ(end->kind, RoomEndReport::Kind::Ended);
    EXPECT_EQ(end->plies, 41);
    EXPECT_EQ(end->seconds, 610);
    EXPECT_EQ(end->finalGame, report.finalGame);
    ASSERT_EQ(end->seats.size(), 2u);
    EXPECT_DOUBLE_EQ(end->seats[0].pointChange, -12.25);
    EXPECT_EQ(end->seats[1].coinChange, 10);
    EXPECT_EQ(end->seats[1].outcome, 1);

    auto destroy = ReadRoomDestroy(Fields(WriteRoomDestroy({77, RoomDestroyReason::HostStopping})));
    ASSERT_TRUE(destroy);
    EXPECT_EQ(destroy->reason, RoomDestroyReason::HostStopping);
    auto exit = ReadChaExit(Fields(WriteChaExit({77, 6, RoomChaType::Viewer})));
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->type, RoomChaType::Viewer);
    auto kick = ReadChaKick(Fields(WriteChaKick({77, 6, 5})));
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->kickerId, 5u);

    // A sid of 0 means the request was accepted; another value is the reason for a refusal.
    auto ok = ReadReply(Fields(WriteReply({TCMMsgId::HOST_MS_CHA_JOIN, 0})));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->request, TCMMsgId::HOST_MS_CHA_JOIN);
    EXPECT_EQ(ok->sid, 0);
    // Fixes the bytes themselves, which a write and read pair changed together would not notice:
    // 146 is the reply's id, 206 the request answered, 2 marks a refusal, and 139 follows as four
    // bytes, lowest first.
    EXPECT_EQ(WriteReply({TCMMsgId::HOST_MS_CHA_JOIN, 139}), (ByteArray{146, 206, 2, 139, 0, 0, 0}));
}

TEST(HostLinkMessages, EveryCutOfAMessageIsRefused) {
    RoomEndReport report;
    report.roomId = 3;
    report.finalGame = "{}";
    // These values must pass the reader's checks, or the whole message would be refused for a
    // reason other than its length.
    report.seats = {{5, ThaiChessPlaySide::Player1, 1, 1.0, 10}};
    LobbyRoomCreate room;
    room.roomId = 3;
    room.seats = {Member(5, "Anong")};
    struct Case {
        const char* what;
        ByteArray whole;
        // The readers return different types, so each lambda reduces its result to whether a
        // message was read.
        std::function<bool(std::span<const uint8_t>)> reads;
    };
    // The empty second address in the hello is allowed, as the whole message must still read. The
    // reply has a nonzero sid, so the cuts go through the refusal form.
    const Case cases[] = {
        {"hello", WriteHello({"key", "a", "", 1, 1}), [](auto f) { return ReadHello(f).has_value(); }},
        {"room", WriteRoomCreate(room), [](auto f) { return ReadRoomCreate(f).has_value(); }},
        {"join", WriteChaJoin({3, RoomChaType::Player, Member(6, "B")}),
         [](auto f) { return ReadChaJoin(f).has_value(); }},
        {"leave", WriteChaLeave({3, 6, 1}), [](auto f) { return ReadChaLeave(f).has_value(); }},
        {"end", WriteRoomEnd(report), [](auto f) { return ReadRoomEnd(f).has_value(); }},
        {"destroy", WriteRoomDestroy({3, RoomDestroyReason::Expired}),
         [](auto f) { return ReadRoomDestroy(f).has_value(); }},
        {"exit", WriteChaExit({3, 6, RoomChaType::Player}),
         [](auto f) { return ReadChaExit(f).has_value(); }},
        {"kick", WriteChaKick({3, 6, 5}), [](auto f) { return ReadChaKick(f).has_value(); }},
        {"reply", WriteReply({TCMMsgId::HOST_MS_ROOM_CREATE, 135}),
         [](auto f) { return ReadReply(f).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fields = Fields(c.whole);
        // Without this check a reader that refuses everything would pass the loop below.
        EXPECT_TRUE(c.reads(fields));
        // Starts at 0, no fields at all, and stops one byte short of the whole. Nothing here
        // catches, so a reader that throws fails the test too.
        for (size_t length = 0; length < fields.size(); ++length) {
            EXPECT_FALSE(c.reads(fields.first(length))) << "cut at " << length;
        }
    }
}

TEST(HostLinkMessages, ValuesThatCannotBeTakenAreRefused) {
    RoomEndReport report;
    report.roomId = 3;
    report.seats = {{5, ThaiChessPlaySide::Player1, 1, std::numeric_limits<double>::quiet_NaN(), 10}};
    EXPECT_FALSE(ReadRoomEnd(Fields(WriteRoomEnd(report)))) << "a point change that is not a number";
    // Each fault is repaired before the next is set, so that every refusal has a single cause.
    report.seats[0].pointChange = 1.0;
    report.seats[0].coinChange = -5;
    EXPECT_FALSE(ReadRoomEnd(Fields(WriteRoomEnd(report)))) << "coins taken away";
    report.seats[0].coinChange = 5;
    report.seats[0].outcome = 5;
    EXPECT_FALSE(ReadRoomEnd(Fields(WriteRoomEnd(report)))) << "outcome 5";
    // Port numbers end at 65535. Cut to 16 bits, 70000 would come out as 4464 and look like a
    // valid port.
    EXPECT_FALSE(ReadHello(Fields(WriteHello({"k", "a", "", 70000, 1})))) << "port out of range";
    LobbyRoomCreate room;
    room.roomId = 3;
    // The test of cuts accepts a room with the same defaults and one seat, so the missing seat
    // alone causes this refusal.
    EXPECT_FALSE(ReadRoomCreate(Fields(WriteRoomCreate(room)))) << "no seat";
    room.seats = {Member(1, "a"), Member(2, "b"), Member(3, "c")};
    EXPECT_FALSE(ReadRoomCreate(Fields(WriteRoomCreate(room)))) << "three seats";
    // Back to one seat, an accepted number, which leaves the think time as the only fault.
    room.seats.resize(1);
    room.thinkMinutes = 0;
    EXPECT_FALSE(ReadRoomCreate(Fields(WriteRoomCreate(room)))) << "no think time";
    // Built by hand, since WriteReply turns a sid of 0 into an acceptance: the 2 says refused, but
    // the four bytes of the reason are 0.
    EXPECT_FALSE(ReadReply(Fields(ByteArray{146, 205, 2, 0, 0, 0, 0}))) << "a refusal without a reason";
}

}  // namespace
