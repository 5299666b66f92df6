// Friends and presence through the master's message interface: requests by
// name with their refusals, accept, decline, block and remove on both sides,
// the list limit, presence pushed only to friends, and the three races.
#include "SocialHarness.h"

using namespace master_test;

namespace {

// The answer of CHA_RELA_ADD_RES: 1, or the refusal's string id.
std::string AddResult(const std::vector<Sent>& sent) {
    // Passes over other messages, because relation updates may arrive in the same batch. The first
    // matching answer decides; "none" keeps a missing answer apart from a refusal. The string id
    // is read only for a result of 2 or more.
    for (const Sent& s : sent) {
        if (s.id != TCMMsgId::CHA_RELA_ADD_RES) continue;
        TeskByte reader = s.Reader();
        const uint8_t result = reader.ReadByte();
        return result < 2 ? "ok" : reader.ReadUTF8String();
    }
    return "none";
}

class MasterFriends : public SocialHarness {};

TEST_F(MasterFriends, RequestAcceptedMakesBothFriendsWithTheirPresence) {
    // Each player has a connection of its own, so what the server sends to either side can be
    // checked separately.
    Player a = Join("Anong"), b = Join("Somchai");
    AddByName(a, "sOMCHAI", Relation::FriReqTo);  // names are found in any case
    auto toA = Take(a.conn), toB = Take(b.conn);
    EXPECT_EQ(AddResult(toA), "ok");
    // The two sides hold mirrored relations, FriReqTo for the sender and FriReqFrom for the
    // receiver. The update carries the stored name, not the spelling that was typed.
    EXPECT_EQ(RelationUpdates(toA), std::vector{Rela(b.id, Relation::FriReqTo, "Somchai")});
    EXPECT_EQ(RelationUpdates(toB), std::vector{Rela(a.id, Relation::FriReqFrom, "Anong")});

    // The second argument is the answer: 1 accepts and 2 declines.
    Answer(b, 1, a.id);
    EXPECT_EQ(RelationUpdates(Take(a.conn)),
              std::vector{Rela(b.id, Relation::FriAccept, "Somchai", ActiveStatus::Online)});
    EXPECT_EQ(RelationUpdates(Take(b.conn)),
              std::vector{Rela(a.id, Relation::FriAccept, "Anong", ActiveStatus::Online)});
    EXPECT_EQ(ListOf(a), std::vector{Rela(b.id, Relation::FriAccept, "Somchai", ActiveStatus::Online)});

    // Kept across a restart; a friend who is not logged in is Offline.
    Restart({});
    // The same account on a new connection. Somchai does not log in again, so the list must show
    // him Offline though the friendship was stored.
    Player again{a.id, LoggedIn(a.id), a.name};
    EXPECT_EQ(ListOf(again), std::vector{Rela(b.id, Relation::FriAccept, "Somchai", ActiveStatus::Offline)});
}

TEST_F(MasterFriends, DeclineAndRemoveClearBothSides) {
    Player a = Join("Anong"), b = Join("Somchai");
    AddByName(a, "Somchai", Relation::FriReqTo);
    // Throws away the messages of the set-up, so that the next Take shows only what the answer
    // causes.
    Take(a.conn), Take(b.conn);
    Answer(b, 2, a.id);
    // A relation of None tells a client to drop the entry; the one who declined gets it as well.
    EXPECT_EQ(RelationUpdates(Take(a.conn)), std::vector{Rela(b.id, Relation::None, "Somchai")});
    EXPECT_EQ(RelationUpdates(Take(b.conn)), std::vector{Rela(a.id, Relation::None, "Anong")});
    EXPECT_TRUE(ListOf(a).empty());
    EXPECT_TRUE(ListOf(b).empty());

    // Also shows that a declined request does not stand in the way of a later friendship.
    MakeFriends(a, b);
    // The relation named must be the stored one.
    Remove(a, b.id, Relation::FriReqTo);
    EXPECT_TRUE(Take(a.conn).empty());
    // Either friend may end it alone, and both sides are cleared.
    Remove(a, b.id, Relation::FriAccept);
    EXPECT_EQ(RelationUpdates(Take(a.conn)), std::vector{Rela(b.id, Relation::None, "Somchai")});
    EXPECT_EQ(RelationUpdates(Take(b.conn)), std::vector{Rela(a.id, Relation::None, "Anong")});
}

TEST_F(MasterFriends, RefusedRequestsGetTheirAnswerAndChangeNothing) {
    Player a = Join("Anong"), b = Join("Somchai"), c = Join("Malee");
    // Leaves A with one pending request and one block, the state that the cases below run against.
    AddByName(a, "Somchai", Relation::FriReqTo);
    AddByName(a, "Malee", Relation::Block);
    Take(a.conn), Take(b.conn), Take(c.conn);
    struct Case {
        std::string name;
        Relation relation;
        std::string answer;
    };
    // An unknown name and a blank one get the same answer. A's own name is refused in any case and
    // for both relations. A pending request already counts as being in the list, and a blocked
    // player can be neither asked nor blocked again. FriAccept cannot be asked for directly; it
    // comes only from an answer or from crossing requests.
    const Case cases[] = {
        {"Nobody", Relation::FriReqTo, "SID_USER_NOT_FOUND"},
        {"  ", Relation::FriReqTo, "SID_USER_NOT_FOUND"},
        {"anong", Relation::FriReqTo, "SID_CANNOT_ADD"},
        {"Anong", Relation::Block, "SID_CANNOT_ADD"},
        {"Somchai", Relation::FriReqTo, "SID_ALREADY_IN_FRIEND_LIST"},
        {"Malee", Relation::FriReqTo, "SID_USER_BLOCKED"},
        {"Malee", Relation::Block, "SID_USER_BLOCKED"},
        {"Somchai", Relation::FriAccept, "SID_ERROR"},
    };
    // The cases share one state and rely on each refusal leaving it as it was.
    for (const Case& c : cases) {
        AddByName(a, c.name, c.relation);
        auto sent = Take(a.conn);
        EXPECT_EQ(AddResult(sent), c.answer) << c.name;
        EXPECT_TRUE(RelationUpdates(sent).empty()) << c.name;
    }
    EXPECT_TRUE(Take(b.conn).empty());
    EXPECT_TRUE(Take(c.conn).empty());
    // Still the request and the block from the start.
    EXPECT_EQ(ListOf(a).size(), 2u);
}

TEST_F(MasterFriends, FullListsRefuseNewRequests) {
    MasterSettings settings;
    settings.maxFriends = 2;
    // Settings are taken when the service is built, so this must come before the players join.
    Restart(settings);
    Player a = Join("Anong"), b = Join("Somchai"), c = Join("Malee"), d = Join("Pim");
    // Pending requests count towards the limit: two of them fill A's list though nobody has
    // accepted, and the third is refused.
    AddByName(a, "Somchai", Relation::FriReqTo);
    AddByName(a, "Malee", Relation::FriReqTo);
    Take(a.conn);
    AddByName(a, "Pim", Relation::FriReqTo);
    EXPECT_EQ(AddResult(Take(a.conn)), "SID_FRIEND_LIST_FULL");
    // The other side's list counts too.
    AddByName(d, "Somchai", Relation::FriReqTo);
    // Somchai now holds two incoming requests, from Anong and Pim, so his list is full.
    EXPECT_EQ(AddResult(Take(d.conn)), "ok");
    Player e = Join("Ekkachai");
    AddByName(e, "Somchai", Relation::FriReqTo);
    // Ekkachai's own list is empty; the refusal comes from Somchai's full one.
    EXPECT_EQ(AddResult(Take(e.conn)), "SID_FRIEND_LIST_FULL");
    // Blocks have their own limit.
    AddByName(e, "Anong", Relation::Block);
    AddByName(e, "Malee", Relation::Block);
    Take(e.conn);
    AddByName(e, "Pim", Relation::Block);
    // Two blocks are taken and the third is refused, with the same answer as for a full friend
    // list.
    EXPECT_EQ(AddResult(Take(e.conn)), "SID_FRIEND_LIST_FULL");
}

TEST_F(MasterFriends, BlockHidesTheBlocker) {
    Player a = Join("Anong"), b = Join("Somchai"), c = Join("Malee");
    MakeFriends(a, b);
    MakeFriends(a, c);
    // Blocking needs no removal first: the block replaces the friendship on A's side.
    AddByName(a, "Somchai", Relation::Block);
    EXPECT_EQ(RelationUpdates(Take(a.conn)), std::vector{Rela(b.id, Relation::Block, "Somchai")});
    // B sees only that the friendship is gone, the same update a plain removal gives, and nothing
    // about a block.
    EXPECT_EQ(RelationUpdates(Take(b.conn)), std::vector{Rela(a.id, Relation::None, "Anong")});

    // A request to the blocker looks sent and reaches nobody.
    AddByName(b, "Anong", Relation::FriReqTo);
    auto toB = Take(b.conn);
    // B gets the usual "ok" and the usual entry in its list, so the answer does not give the block
    // away. The two sides no longer mirror each other here.
    EXPECT_EQ(AddResult(toB), "ok");
    EXPECT_EQ(RelationUpdates(toB), std::vector{Rela(a.id, Relation::FriReqTo, "Anong")});
    EXPECT_TRUE(Take(a.conn).empty());

    // The blocked player never sees the blocker's presence; a friend does.
    SetStatus(a, ActiveStatus::Busy);
    EXPECT_TRUE(StatusUpdates(Take(b.conn)).empty());
    // C shows that the status was really pushed; without this, silence towards B would prove
    // little.
    EXPECT_EQ(StatusUpdates(Take(c.conn)),
              (std::vector<std::pair<uint32_t, ActiveStatus>>{{a.id, ActiveStatus::Busy}}));

    // Removing the block touches only the blocker's side.
    Remove(a, b.id, Relation::Block);
    EXPECT_EQ(RelationUpdates(Take(a.conn)), std::vector{Rela(b.id, Relation::None, "Somchai")});
    // A message to B at this point would reveal that there had been a block.
    EXPECT_TRUE(Take(b.conn).empty());
}

TEST_F(MasterFriends, PresenceReachesFriendsOnly) {
    Player a = Join("Anong"), friendOfA = Join("Somchai"), requester = Join("Malee");
    MakeFriends(a, friendOfA);
    // Malee has a pending request with A but no friendship, which must not be enough to see A's
    // presence.
    AddByName(requester, "Anong", Relation::FriReqTo);
    Take(a.conn), Take(requester.conn);

    using Updates = std::vector<std::pair<uint32_t, ActiveStatus>>;
    SetStatus(a, ActiveStatus::InRoom);
    SetStatus(a, ActiveStatus::InRoom);   // unchanged: not pushed again
    SetStatus(a, ActiveStatus::Offline);  // not a value a client may choose
    // Three calls, one update: only the first changes the status to a value that a client may set.
    EXPECT_EQ(StatusUpdates(Take(friendOfA.conn)), (Updates{{a.id, ActiveStatus::InRoom}}));
    EXPECT_TRUE(Take(requester.conn).empty());

    // Logging out keeps the connection, which is why the same one can log in again below.
    Send(a.conn, Msg(TCMMsgId::LOGOUT_REQ));
    EXPECT_EQ(StatusUpdates(Take(friendOfA.conn)), (Updates{{a.id, ActiveStatus::Offline}}));
    SendLogin(a.conn, a.id);
    EXPECT_EQ(StatusUpdates(Take(friendOfA.conn)), (Updates{{a.id, ActiveStatus::Online}}));
    // Called directly, as the transport would do when a connection drops. Friends see the same
    // Offline as after a logout.
    Master().OnDisconnected(a.conn);
    EXPECT_EQ(StatusUpdates(Take(friendOfA.conn)), (Updates{{a.id, ActiveStatus::Offline}}));
    // Covers the whole run of logout, login and disconnect.
    EXPECT_TRUE(Take(requester.conn).empty());
}

TEST_F(MasterFriends, IdsAreCheckedAgainstTheCallersOwnRelations) {
    Player a = Join("Anong"), b = Join("Somchai"), c = Join("Malee");
    AddByName(a, "Somchai", Relation::FriReqTo);
    Take(a.conn), Take(b.conn);
    // C was never asked; A cannot answer its own request; unknown answers.
    Answer(c, 1, a.id);
    Answer(a, 1, b.id);
    // 7 is neither accept nor decline, so the request must stay pending.
    Answer(b, 7, a.id);
    // Names a relation that C does not hold, so there is nothing to remove.
    Remove(c, a.id, Relation::FriReqFrom);
    // None of the four attempts is answered, neither to the caller nor to the player named.
    for (const Player* p : {&a, &b, &c}) EXPECT_TRUE(Take(p->conn).empty()) << p->name;
    EXPECT_EQ(ListOf(b), std::vector{Rela(a.id, Relation::FriReqFrom, "Anong")});
}

TEST_F(MasterFriends, MalformedRequestsAreAnsweredAndCounted) {
    Player a = Join("Anong");
    // Carries a number and no name, yet the client still gets a refusal it can show.
    Send(a.conn, Msg(TCMMsgId::CHA_RELA_ADD_NAME_REQ, [](TeskByteList& l) { l.Write(int32_t{500}); }));
    EXPECT_EQ(AddResult(Take(a.conn)), "SID_ERROR");
    // The answer without the player it is meant for. It is the second malformed message, and the
    // connection survives it.
    Send(a.conn, Msg(TCMMsgId::CHA_RELA_ADD_RESP, [](TeskByteList& l) { l.Write(uint8_t{1}); }));
    EXPECT_FALSE(IsClosed(a.conn));
    // An id without its relation. The third malformed message closes the connection.
    Send(a.conn, Msg(TCMMsgId::CHA_RELA_REMOVE_REQ, [](TeskByteList& l) { l.Write(uint32_t{1}); }));
    EXPECT_TRUE(IsClosed(a.conn));
}

// --- the three races ------------------------------------------------------------

TEST_F(MasterFriends, CrossingRequestsMakeBothFriends) {
    Player a = Join("Anong"), b = Join("Somchai");
    AddByName(a, "Somchai", Relation::FriReqTo);
    // B already holds A's request, so asking back counts as accepting it instead of being refused
    // as a duplicate.
    AddByName(b, "Anong", Relation::FriReqTo);  // sent before B saw A's request
    EXPECT_EQ(AddResult(Take(b.conn)), "ok");
    EXPECT_EQ(ListOf(a), std::vector{Rela(b.id, Relation::FriAccept, "Somchai", ActiveStatus::Online)});
    EXPECT_EQ(ListOf(b), std::vector{Rela(a.id, Relation::FriAccept, "Anong", ActiveStatus::Online)});
}

TEST_F(MasterFriends, AcceptCrossingARemovalEndsTheSameOnBothSides) {
    Player a = Join("Anong"), b = Join("Somchai");
    // The removal first: the late accept finds no request and does nothing.
    AddByName(a, "Somchai", Relation::FriReqTo);
    // A takes back its own request by naming the relation on its own side, FriReqTo.
    Remove(a, b.id, Relation::FriReqTo);
    Take(a.conn), Take(b.conn);
    Answer(b, 1, a.id);
    EXPECT_TRUE(Take(a.conn).empty());
    EXPECT_TRUE(Take(b.conn).empty());
    EXPECT_TRUE(ListOf(a).empty());
    EXPECT_TRUE(ListOf(b).empty());

    // The accept first: the late removal names a relation no longer stored.
    AddByName(a, "Somchai", Relation::FriReqTo);
    Answer(b, 1, a.id);
    // The stored relation is FriAccept by now. Were the named relation not compared with it, this
    // late message would end a friendship just made.
    Remove(a, b.id, Relation::FriReqTo);
    Take(a.conn), Take(b.conn);
    EXPECT_EQ(ListOf(a), std::vector{Rela(b.id, Relation::FriAccept, "Somchai", ActiveStatus::Online)});
    EXPECT_EQ(ListOf(b), std::vector{Rela(a.id, Relation::FriAccept, "Anong", ActiveStatus::Online)});
}

TEST_F(MasterFriends, BlockDuringAPendingRequestEndsTheRequestOnBothSides) {
    Player a = Join("Anong"), b = Join("Somchai");
    AddByName(a, "Somchai", Relation::FriReqTo);
    Take(a.conn), Take(b.conn);
    // The block takes the place of the incoming request on B's side and clears A's outgoing one.
    AddByName(b, "Anong", Relation::Block);
    EXPECT_EQ(RelationUpdates(Take(b.conn)), std::vector{Rela(a.id, Relation::Block, "Anong")});
    EXPECT_EQ(RelationUpdates(Take(a.conn)), std::vector{Rela(b.id, Relation::None, "Somchai")});
    // B's accept that was already on its way changes nothing.
    Answer(b, 1, a.id);
    // An accept needs a stored incoming request. If it were applied here, it would turn the block
    // into a friendship.
    EXPECT_TRUE(Take(a.conn).empty());
    EXPECT_EQ(ListOf(b), std::vector{Rela(a.id, Relation::Block, "Anong")});
    EXPECT_TRUE(ListOf(a).empty());
}

}  // namespace
