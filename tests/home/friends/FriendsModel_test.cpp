// What the friends tabs list and in which order, the row texts, and the
// friends messages in bytes, without a server or a UI.
#include <gtest/gtest.h>

#include "data/common/TCMMsgId.h"
#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "home/friends/FriendMessages.h"
#include "home/friends/FriendsModel.h"

namespace {

// Feeds hand-made relations to FriendsModel and compares the ids, texts and flags that come back,
// then checks FriendMessages byte by byte. Rela derives a name from the id and Ids reduces rows to
// their ids, so a list's content and order are checked in one comparison. The message tests run
// both ways: requests are compared with literal bytes, and replies are built as bytes and read
// back.
ClientChaRelation Rela(uint32_t id, Relation rel, ActiveStatus status = ActiveStatus::None) {
    ClientChaRelation r;
    r._id = id;
    r._relation = rel;
    r._name = "P" + std::to_string(id);
    r._status = status;
    return r;
}

std::vector<uint32_t> Ids(const std::vector<ClientChaRelation>& rows) {
    std::vector<uint32_t> ids;
    for (const auto& r : rows) ids.push_back(r._id);
    return ids;
}

TEST(FriendsTabs, EachTabListsItsRelationsWithTheLastOnesMovedBehind) {
    ChaRelaDic dic;
    // The ids mix relations and statuses on purpose, so that a plain walk by id gives the wrong
    // order for Friends and Request. Id 6 has Relation::None and must appear in no tab.
    for (const ClientChaRelation& r : {
             Rela(1, Relation::FriAccept, ActiveStatus::Offline),
             Rela(2, Relation::FriReqTo),
             Rela(3, Relation::FriAccept, ActiveStatus::Online),
             Rela(4, Relation::FriReqFrom),
             Rela(5, Relation::Block),
             Rela(6, Relation::None),
             Rela(7, Relation::FriAccept, ActiveStatus::InRoom),
             Rela(8, Relation::FriAccept, ActiveStatus::Offline),
             Rela(9, Relation::FriReqFrom),
             Rela(10, Relation::FriAccept, ActiveStatus::Busy),
         })
        dic[r._id] = r;
    struct Case {
        FriendsTab tab;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        // Offline friends gather at the bottom, in their own order.
        {FriendsTab::Friends, {3, 7, 10, 1, 8}},
        // Received requests come before sent ones.
        {FriendsTab::Request, {4, 9, 2}},
        {FriendsTab::Block, {5}},
        {FriendsTab::None, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(FriendsModel::TabRows(dic, c.tab)), c.ids) << static_cast<int>(c.tab);
}

TEST(FriendsTabs, RowTextsFollowRelationAndStatus) {
    struct Case {
        ClientChaRelation rela;
        const char* status;
        const char* relation;
    };
    // A friend whose status is None gets an empty text. Of the relations, only a sent request has
    // a text of its own.
    const Case cases[] = {
        {Rela(1, Relation::FriAccept, ActiveStatus::Online), "SID_ONLINE", ""},
        {Rela(1, Relation::FriAccept, ActiveStatus::Offline), "SID_OFFLINE", ""},
        {Rela(1, Relation::FriAccept, ActiveStatus::Busy), "SID_BUSY", ""},
        {Rela(1, Relation::FriAccept, ActiveStatus::InRoom), "SID_IN_ROOM", ""},
        {Rela(1, Relation::FriAccept, ActiveStatus::None), "", ""},
        // Only friends show a status, whatever the record carries.
        {Rela(1, Relation::FriReqTo, ActiveStatus::Online), "", "SID_SENT"},
        {Rela(1, Relation::FriReqFrom, ActiveStatus::Online), "", ""},
        {Rela(1, Relation::Block, ActiveStatus::Busy), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FriendsModel::StatusSid(c.rela), c.status) << static_cast<int>(c.rela._relation);
        EXPECT_EQ(FriendsModel::RelationSid(c.rela), c.relation) << static_cast<int>(c.rela._relation);
    }
}

TEST(FriendsTabs, OnlyAReceivedRequestLightsTheBadge) {
    ChaRelaDic dic;
    EXPECT_FALSE(FriendsModel::HasWaitingRequest(dic));
    for (Relation rel : {Relation::FriReqTo, Relation::FriAccept, Relation::Block, Relation::None}) {
        // Overwrites the same key on each pass, so the dictionary holds exactly one relation when
        // it is checked.
        dic[1] = Rela(1, rel);
        EXPECT_FALSE(FriendsModel::HasWaitingRequest(dic)) << static_cast<int>(rel);
    }
    // The entry left from the loop stays in place: one received request is enough, whatever else
    // is listed.
    dic[2] = Rela(2, Relation::FriReqFrom);
    EXPECT_TRUE(FriendsModel::HasWaitingRequest(dic));
}

// Trim removes spaces, tabs and line ends on both sides and may leave nothing. The comparison
// needs equal lengths, so "Anon" does not match as the beginning of "Anong".
TEST(FriendNames, TrimAndCaseFreeComparison) {
    EXPECT_EQ(FriendsModel::Trim(" \t Anong \r\n"), "Anong");
    EXPECT_EQ(FriendsModel::Trim("   "), "");
    EXPECT_TRUE(FriendsModel::EqualsIgnoreCase("aNONG", "Anong"));
    EXPECT_FALSE(FriendsModel::EqualsIgnoreCase("Anong", "Anon"));
    EXPECT_FALSE(FriendsModel::EqualsIgnoreCase("Anong1", "Anong2"));
    // Thai has no letter case: bytes must match exactly.
    EXPECT_TRUE(FriendsModel::EqualsIgnoreCase("สมชาย", "สมชาย"));
    EXPECT_FALSE(FriendsModel::EqualsIgnoreCase("สมชาย", "สมชาญ"));
}

// Takes ints so that numbers and character literals fit in one list; each is cut to its low 8
// bits.
ByteArray Bytes(std::initializer_list<int> values) {
    ByteArray out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(FriendMessagesBytes, RequestsCarryTheirFieldsInOrder) {
    EXPECT_EQ(FriendMessages::RelationsReq(), Bytes({43}));
    // After the leading byte comes the name, as a 4-byte length with the low byte first and then
    // its characters: 2, 0, 0, 0, 'A', 'b'. The relation follows as 4 bytes, with Block as 4.
    EXPECT_EQ(FriendMessages::AddByName("Ab", Relation::Block),
              Bytes({46, 2, 0, 0, 0, 'A', 'b', 4, 0, 0, 0}));
    // The answer takes a single byte, unlike a relation. The id 0x01020304 has four different
    // bytes, so a wrong byte order would show.
    EXPECT_EQ(FriendMessages::AnswerRequest(TeskSelect::No, 0x01020304), Bytes({47, 2, 4, 3, 2, 1}));
    EXPECT_EQ(FriendMessages::Remove(7, Relation::FriReqTo), Bytes({49, 7, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(FriendMessages::FriendRoomInfo(9), Bytes({58, 9, 0, 0, 0}));
    RequestRoomInfo request;
    ByteArray invite = FriendMessages::InvitePlay(5, request);
    ByteArray expected = Bytes({50, 5, 0, 0, 0});
    // The expected tail comes from the same record, so this checks that it follows the player id
    // unchanged, not what its own bytes are.
    const ByteArray record = request.ToByteData();
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(invite, expected);
}

TEST(FriendMessagesBytes, TheAddResultReadsEveryShapeWithoutThrowing) {
    struct Case {
        const char* what;
        ByteArray payload;
        bool ok;
        const char* sid;
    };
    // Writes a failure reply as one code byte followed by the string in TeskByteList's own format.
    auto failure = [](uint8_t code, const std::string& sid) {
        TeskByteList list;
        list.Write(code);
        list.Write(sid);
        return list.GetBytes();
    };
    // Codes 0 and 1 both mean success; 2 and 7 show that other codes fail and pass on their
    // reason. SID_ERROR takes the place of a reason that is absent, incomplete or not an id: in
    // the cut reply the length says 9, but only 'S' follows. An empty payload counts as a failure
    // too.
    const Case cases[] = {
        {"success 1", Bytes({1}), true, ""},
        {"success 0", Bytes({0}), true, ""},
        {"named reason", failure(2, "SID_USER_NOT_FOUND"), false, "SID_USER_NOT_FOUND"},
        {"other failure code", failure(7, "SID_FRIEND_LIST_FULL"), false, "SID_FRIEND_LIST_FULL"},
        {"reason missing", Bytes({2}), false, "SID_ERROR"},
        {"reason cut short", Bytes({2, 9, 0, 0, 0, 'S'}), false, "SID_ERROR"},
        {"reason is not a string id", failure(2, "hello"), false, "SID_ERROR"},
        {"nothing at all", ByteArray{}, false, "SID_ERROR"},
    };
    for (const Case& c : cases) {
        TeskByte reader(c.payload);
        const FriendMessages::AddResult result = FriendMessages::ReadAddResult(reader);
        EXPECT_EQ(result.ok, c.ok) << c.what;
        EXPECT_EQ(result.sid, c.sid) << c.what;
    }
}

}  // namespace
