// The host's readers and rules that need no connection: client messages,
// the rooms file, the chat filter and the rating arithmetic.
#include <gtest/gtest.h>

#include "framework/encoding/TeskByteList.h"
#include "server/host/protocol/ClientMessages.h"
#include "server/host/protocol/HostRequest.h"
#include "server/host/room/ChatFilter.h"
#include "server/host/room/HostRatings.h"
#include "server/host/room/RoomsFile.h"

namespace {

// Spells out a message byte by byte, for input that the ClientMessages builders are not used to
// make. The first byte is the message id and the rest is its payload.
ByteArray Raw(std::initializer_list<uint8_t> bytes) {
    return ByteArray(bytes);
}

// Builds messages with ClientMessages and reads them back, so builder and reader must agree on
// field order and width. Each read is an ASSERT because the fields mean nothing unless the result
// is Ok.
TEST(HostRequestReader, ReadsEveryFieldOfAValidMessage) {
    HostRequest request;
    ASSERT_EQ(ReadHostRequest(ClientMessages::ConnectRoom(77, 12, "tok"), request), HostReadResult::Ok);
    EXPECT_EQ(request.roomId, 77);
    EXPECT_EQ(request.playerId, 12u);
    EXPECT_EQ(request.text, "tok");
    ASSERT_EQ(ReadHostRequest(ClientMessages::Move(5, 3, 4, 1, 1), request), HostReadResult::Ok);
    // Checked apart from the result, since a move whose text cannot be used also reads as Ok;
    // MovesAreReadLeniently covers that side.
    EXPECT_TRUE(request.isMoveReadable);
    EXPECT_EQ(request.chessId, 5u);
    EXPECT_EQ(request.toX, 3);
    EXPECT_EQ(request.toY, 4);
    ASSERT_EQ(ReadHostRequest(ClientMessages::Count(TCHMsgId::CL_PIECE_COUNT, 16, 4), request),
              HostReadResult::Ok);
    EXPECT_EQ(request.limit, 16);
    EXPECT_EQ(request.startNumber, 4);
}

// Separates two kinds of refusal: Malformed for a known message whose payload breaks a rule,
// Ignored for an id the host does not take from a client, whatever bytes follow it.
TEST(HostRequestReader, FailsClosedOnBadInput) {
    struct Case {
        const char* what;
        ByteArray bytes;
        HostReadResult expected;
    };
    // Written by hand in the order id, 64-bit room id, 32-bit player id, token. The string's
    // length prefix is truthful, so the 257 characters are the only thing left to refuse.
    TeskByteList hugeToken;
    hugeToken.Write(static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM));
    hugeToken.Write(int64_t(1));
    hugeToken.Write(uint32_t(1));
    hugeToken.Write(std::string(257, 't'));
    // This message is complete as a bare id, so the one added zero shows that the reader must
    // consume the whole input and not just the part it needs.
    ByteArray trailing = ClientMessages::Bare(TCHMsgId::CONCEDE);
    trailing.push_back(0);
    // Strings carry a 32-bit little-endian length. In {17, 9, 0, 0, 0, 'a'} nine bytes are
    // announced and one follows; four 0xff bytes are the length -1; {17, 2, 0, 0, 0, 0xff, 0xfe}
    // has a correct length, but 0xff cannot occur in UTF-8.
    const Case cases[] = {
        {"empty", {}, HostReadResult::Malformed},
        {"truncated room id", Raw({1, 1, 2, 3}), HostReadResult::Malformed},
        {"string longer than the payload", Raw({17, 9, 0, 0, 0, 'a'}), HostReadResult::Malformed},
        {"negative string length", Raw({17, 0xff, 0xff, 0xff, 0xff}), HostReadResult::Malformed},
        {"chat not UTF-8", Raw({17, 2, 0, 0, 0, 0xff, 0xfe}), HostReadResult::Malformed},
        {"token over its bound", hugeToken.GetBytes(), HostReadResult::Malformed},
        {"trailing bytes", trailing, HostReadResult::Malformed},
        {"chat switch not a bool", Raw({41, 2}), HostReadResult::Malformed},
        {"ROOM_RESET", Raw({36}), HostReadResult::Ignored},
        {"an id only the host sends", Raw({10, 1, 2}), HostReadResult::Ignored},
        {"unknown id", Raw({200}), HostReadResult::Ignored},
    };
    for (const Case& c : cases) {
        // A new request for each case, so no field filled by an earlier case can influence the
        // next one.
        HostRequest request;
        EXPECT_EQ(ReadHostRequest(c.bytes, request), c.expected) << c.what;
    }
}

// Here the wire format is sound and only the JSON inside the string is unusable. The reader
// answers Ok and leaves isMoveReadable false, so a caller must test that flag before using
// chessId, toX or toY.
TEST(HostRequestReader, MovesAreReadLeniently) {
    // In order: no JSON at all, an array where an object is needed, a chessId given as a string, a
    // missing chessId, and a negative one.
    const char* texts[] = {"not json", "[]", R"({"chessId":"5","toX":1,"toY":2})", R"({"toX":1,"toY":2})",
                           R"({"chessId":-1,"toX":1,"toY":2})"};
    for (const char* text : texts) {
        TeskByteList list;
        list.Write(static_cast<uint8_t>(TCHMsgId::CL_MOVE_CHESS));
        list.Write(std::string(text));
        HostRequest request;
        EXPECT_EQ(ReadHostRequest(list.GetBytes(), request), HostReadResult::Ok) << text;
        EXPECT_FALSE(request.isMoveReadable) << text;
    }
}

// Each text breaks one rule, and the error must give the path of the member that broke it. For
// duplicates the later one is blamed: a repeated seat id gives [0].seats[1].id and a repeated room
// gives [1].roomId. Names are compared without case, so "a" clashes with "A".
TEST(RoomsFileReader, NamesTheFileAndTheMemberAtFault) {
    // Two valid seats that share no id, name or token, so rooms built from them fail only for the
    // fault a case adds.
    const std::string seat = R"({"id":1,"name":"A","token":"t"})";
    const std::string seat2 = R"({"id":2,"name":"B","token":"u"})";
    struct Case {
        std::string text;
        std::string member;
    } cases[] = {
        {"{", "(the whole file)"},
        {"{}", "(the whole file)"},
        {R"([{"name":"x","thinkTimeMinute":5,"seats":[)" + seat + "]}]", "[0].roomId"},
        {R"([{"roomId":1,"name":"x","seats":[)" + seat + "]}]", "[0].thinkTimeMinute"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":0,"seats":[)" + seat + "]}]", "[0].thinkTimeMinute"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[]}])", "[0].seats"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[{"id":1,"name":"A"}]}])",
         "[0].seats[0].token"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[)" + seat + "," + seat + "]}]",
         "[0].seats[1].id"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[)" + seat +
             R"(,{"id":2,"name":"a","token":"u"}]}])",
         "[0].seats[1].name"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"fen":"nonsense","seats":[)" + seat + "]}]",
         "[0].fen"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[)" + seat + "," + seat2 +
             R"(],"viewers":[{"id":3,"name":"V"}]}])",
         "[0].viewers[0].token"},
        {R"([{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[)" + seat +
             R"(]},{"roomId":1,"name":"y","thinkTimeMinute":5,"seats":[)" + seat + "]}]",
         "[1].roomId"},
    };
    for (const Case& c : cases) {
        try {
            ParseRooms(c.text, "rooms.json");
            // Reached only when ParseRooms returns normally. An exception of another type is not
            // caught below and fails the test by itself.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RoomsFileError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 makes this a starts-with test. The space after
            // the member matters: without it, a message about [0].seats[0].token would also
            // satisfy the case for [0].seats.
            EXPECT_EQ(what.rfind("rooms file rooms.json: " + c.member + " ", 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos);
        }
    }
}

TEST(RoomsFileReader, ReadsARoomWithItsMembers) {
    // The think time is given in milliseconds here instead of minutes, and isNoRate as the number
    // 1. The second seat has neither side nor stats, which shows that both may be left out.
    auto rooms =
        ParseRooms(R"([{"roomId":9,"name":"r","channel":2,"thinkTimeMs":20000,"isNoRate":1,"maxViewers":3,
        "seats":[{"id":1,"name":"A","token":"t","side":2,"stats":{"win":3,"point":1200.5}},{"id":2,"name":"B","token":"u"}],
        "viewers":[{"id":3,"name":"V","token":"v"}]}])",
                   "f");
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].thinkTimeMs, 20000);
    EXPECT_TRUE(rooms[0].isNoRate);
    EXPECT_EQ(rooms[0].maxViewers, 3);
    EXPECT_EQ(rooms[0].seats[0].wantedSide, ThaiChessPlaySide::Player2);
    EXPECT_EQ(rooms[0].seats[0].stats._win, 3);
    EXPECT_DOUBLE_EQ(rooms[0].seats[0].stats._point, 1200.5);
    EXPECT_EQ(rooms[0].viewers[0].gameToken, "v");
}

TEST(HostChatFilter, RefusesWordsWithSpacesAndCaseIgnoredAndSkipsEmptyWords) {
    // The listed word contains a space itself, yet "BADWORD" is refused, so spaces are dropped
    // from the words as well as from the text. "Ärger" needs case folding beyond ASCII.
    ChatFilter filter({"bad word", "", "Ärger", "ควย"});
    struct Case {
        std::string text;
        bool allowed;
    } cases[] = {
        {"hello", true},
        {"b a d w o r d", false},
        {"BADWORD", false},
        {"so ärger here", false},
        {"ÄRGER", false},
        {"ค ว ย", false},
        {"", false},
        {std::string(120, 'x'), true},
        {std::string(121, 'x'), false},
        {"ก" + std::string(119, 'x'), true},
    };
    // The length limit counts characters, not bytes: "ก" takes three bytes in UTF-8, so the last
    // text is 122 bytes long but 120 characters, and passes. Empty text is refused.
    for (const Case& c : cases) EXPECT_EQ(filter.IsAllowed(c.text), c.allowed) << c.text;
    // An empty string is found inside every text, so a filter that kept this word would refuse all
    // chat.
    EXPECT_TRUE(ChatFilter({""}).IsAllowed("anything")) << "an empty word matches nothing";
}

TEST(HostChatFilter, BucketAllowsABurstOfFiveThenOneASecond) {
    ChatBucket bucket;
    int taken = 0;
    // Take returns a bool, which adds 1 for each message let through. All eight calls carry the
    // same time, so nothing refills between them.
    for (int i = 0; i < 8; ++i) taken += bucket.Take(1000);
    EXPECT_EQ(taken, 5);
    // 999 ms after the burst no whole token has come back. The refused call must not delay the
    // refill either, since 2000 yields exactly one token.
    EXPECT_FALSE(bucket.Take(1999));
    EXPECT_TRUE(bucket.Take(2000));
    EXPECT_FALSE(bucket.Take(2000));
}

TEST(HostRatingRules, KFactorsChangesAndCoins) {
    ChaStats fresh;
    fresh._point = 1000;
    ChaStats seasoned = fresh;
    // 20 wins and 10 losses make 30 matches, enough to leave the newcomer factor of 40.
    seasoned._win = 20, seasoned._lose = 10;
    ChaStats master = seasoned;
    // Only the highest rating is raised and the current one stays at 1000, so the factor of 10
    // follows the peak.
    master._highestPoint = 2400;
    EXPECT_EQ(HostRatings::KFactor(fresh), 40);
    EXPECT_EQ(HostRatings::KFactor(seasoned), 20);
    EXPECT_EQ(HostRatings::KFactor(master), 10);
    // Equal ratings give an expected score of 0.5, so a win is worth 40 * (1 - 0.5) = 20 and a
    // draw nothing.
    EXPECT_DOUBLE_EQ(HostRatings::PointChange(fresh, 1000, 1.0), 20.0);
    EXPECT_DOUBLE_EQ(HostRatings::PointChange(fresh, 1000, 0.5), 0.0);
    // An opponent 400 points higher gives an expected score of 1 / (1 + 10) = 1/11, so the win
    // brings about 36.36.
    EXPECT_NEAR(HostRatings::PointChange(fresh, 1400, 1.0), 40 * (1 - 1 / 11.0), 1e-12);
    EXPECT_EQ(HostRatings::CoinChange(1.0, false, 4, 200), 10);
    EXPECT_EQ(HostRatings::CoinChange(0.5, false, 4, 200), 5);
    EXPECT_EQ(HostRatings::CoinChange(0.0, false, 4, 200), 2);
    EXPECT_EQ(HostRatings::CoinChange(0.0, true, 40, 200), 0);
    // The third argument has a minimum: 3 pays nothing, while 4 pays in full above.
    EXPECT_EQ(HostRatings::CoinChange(1.0, false, 3, 200), 0);
    // The last argument caps the payment: a win worth 10 with 7 remaining pays 7, and with 0
    // remaining it pays nothing.
    EXPECT_EQ(HostRatings::CoinChange(1.0, false, 10, 7), 7);
    EXPECT_EQ(HostRatings::CoinChange(1.0, false, 10, 0), 0);
}

}  // namespace
