// Friends and presence end to end: the real client against the real
// servers with one or two other players.
#include <thread>

#include "FriendsSession.h"

using namespace friends_test;
using namespace std::chrono_literals;

namespace {

// Sends friend requests, answers, blocks, removals and status changes between the real client and
// raw protocol players, and checks the result at both ends. Each test logs the client in first,
// because that creates the engine every pump steps and the model every check reads. One side then
// acts, the pump runs until the client's relation has changed, and the other player is asked for
// its own view. Where nothing should happen, a fixed pump gives an unwanted message time to
// arrive. Several tests end by comparing the pushed state with a freshly requested list.
class FriendsOnlineTest : public FriendsSession {
protected:
    // Waits until the client holds `rel` towards `other`.
    bool ClientSees(uint32_t other, Relation rel, int timeoutMs = 10000) {
        // The condition is polled after each engine step and once more at the timeout, so a
        // relation that never comes gives false instead of hanging. Waiting for None succeeds on
        // the first step when no relation is held, so it proves a change only if another relation
        // was confirmed before.
        return PumpUntil([&] { return ClientRelationTo(other) == rel; }, timeoutMs);
    }
    ActiveStatus ClientStatusOf(uint32_t other) const {
        // None stands both for a player the model has no entry for and for an entry whose status
        // is None. Offline is a different value and needs an entry.
        const ClientChaRelation* rela = model->Find(other);
        return rela ? rela->_status : ActiveStatus::None;
    }
    // What the client was told by pushes equals what the master lists now.
    void ExpectPushedStateMatchesTheList() {
        // The pushed state is copied before Reload, which refreshes this same model; without the
        // copy the list would be compared with itself.
        ChaRelaDic pushed;
        // An entry whose relation is None counts as no relation. It is left out on both sides so
        // that the two sizes can be compared.
        for (const auto& [id, rela] : model->Relations())
            if (rela._relation != Relation::None) pushed[id] = rela;
        Reload();
        ChaRelaDic listed;
        for (const auto& [id, rela] : model->Relations())
            if (rela._relation != Relation::None) listed[id] = rela;
        // Equal sizes together with a match for each listed id make the two sets equal. Only the
        // relation is compared, not the status. A failed assertion here leaves this helper, not
        // the test that called it.
        ASSERT_EQ(pushed.size(), listed.size());
        for (const auto& [id, rela] : listed) EXPECT_EQ(pushed[id]._relation, rela._relation) << id;
    }
    // The two sides of one relation agree.
    static void ExpectConsistent(Relation client, Relation other) {
        using R = Relation;
        // Requests must mirror each other: FriReqTo against FriReqFrom passes, FriReqTo against
        // FriReqTo fails. Friendship must be held by both, so FriAccept against Block fails as
        // well.
        const bool ok =
            (client == R::None && other == R::None) || (client == R::FriAccept && other == R::FriAccept) ||
            (client == R::FriReqTo && other == R::FriReqFrom) ||
            (client == R::FriReqFrom && other == R::FriReqTo) ||
            (client == R::Block && (other == R::None || other == R::Block)) ||
            // A request to a player who blocked the sender looks
            // sent to the sender: the block is not revealed.
            (other == R::Block && (client == R::None || client == R::Block || client == R::FriReqTo));
        EXPECT_TRUE(ok) << "client " << static_cast<int>(client) << ", other " << static_cast<int>(other);
    }
};

TEST_F(FriendsOnlineTest, ARequestByNameIsAcceptedAndBothBecomeFriends) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    // The padding and the mixed case must still find the player named Somchai. An empty return
    // means that the client itself raised no refusal; the server's answer comes later.
    EXPECT_EQ(model->RequestFriend(Relation::FriReqTo, "  sOMCHAI "), "");
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqTo));
    // The request tab lists sent requests as well as received ones, so the client's own request
    // takes one row here.
    auto rows = model->TabRows(FriendsTab::Request);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(FriendsModel::RelationSid(rows[0]), "SID_SENT");
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriReqFrom);

    somchai->Answer(m._playerData._id, true);
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriAccept));
    // There is no further wait, so the friend's status must be known by the time the relation has
    // become FriAccept.
    EXPECT_EQ(ClientStatusOf(somchai->id), ActiveStatus::Online);
    EXPECT_EQ(model->TabRows(FriendsTab::Friends).size(), 1u);
    EXPECT_TRUE(model->TabRows(FriendsTab::Request).empty());
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriAccept);
    EXPECT_TRUE(popups.empty());
    ExpectPushedStateMatchesTheList();
}

TEST_F(FriendsOnlineTest, AReceivedRequestIsAcceptedOrDeclinedFromTheClient) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    auto malee = NewPlayer("dev-malee", "Malee");
    somchai->RequestByName("Anong", Relation::FriReqTo);
    // The lower-case spelling must reach the same client as the exact one above.
    malee->RequestByName("anong", Relation::FriReqTo);
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqFrom));
    ASSERT_TRUE(ClientSees(malee->id, Relation::FriReqFrom));
    EXPECT_TRUE(model->HasWaitingRequest());

    EXPECT_TRUE(model->AnswerRequest(somchai->id, true));
    EXPECT_TRUE(model->AnswerRequest(malee->id, false));
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriAccept));
    // None is a real change here, because FriReqFrom towards this player was confirmed before the
    // answer was sent.
    ASSERT_TRUE(ClientSees(malee->id, Relation::None));
    EXPECT_FALSE(model->HasWaitingRequest());
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriAccept);
    EXPECT_EQ(malee->RelationTo(m._playerData._id), Relation::None);
    // A declined request cannot be answered again, and a friend is no request.
    EXPECT_FALSE(model->AnswerRequest(malee->id, true));
    EXPECT_FALSE(model->AnswerRequest(somchai->id, true));
    ExpectPushedStateMatchesTheList();
}

TEST_F(FriendsOnlineTest, RefusedNamesAreAnsweredAndChangeNothing) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    // The expected popup texts are translated in the test, so the language is loaded before the
    // first refusal is provoked.
    TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
    TeskLang::LoadLanguageResource("en");
    // The last field tells a refusal made by the client at once, with no answer from the server,
    // from one that takes a round trip.
    struct Case {
        const char* name;
        Relation rel;
        const char* sid;
        bool isRefusedByClient;
    };
    // Only the server can know that a name does not exist, so "Nobody" brings one answer. The
    // client recognises its own name despite case or padding, so "ANONG" returns the refusal
    // directly and brings none.
    const Case cases[] = {
        {"Nobody", Relation::FriReqTo, "SID_USER_NOT_FOUND", false},
        {"Nobody", Relation::Block, "SID_USER_NOT_FOUND", false},
        {"ANONG", Relation::FriReqTo, "SID_CANNOT_ADD", true},
        {" anong", Relation::Block, "SID_CANNOT_ADD", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that popups[0] belongs to the case being checked.
        popups.clear();
        // The count runs from login onwards, so only the difference to this starting value tells
        // how many answers one case brought.
        const size_t answers = Received(TCMMsgId::CHA_RELA_ADD_RES);
        const std::string refusal = model->RequestFriend(c.rel, c.name);
        EXPECT_EQ(refusal, c.isRefusedByClient ? c.sid : "") << c.name;
        ASSERT_TRUE(PumpUntil([&] { return !popups.empty(); })) << c.name;
        EXPECT_EQ(popups[0], std::string("SID_FAIL:") + TeskLang::Translate(c.sid)) << c.name;
        // A client refusal shows its popup at once, which ends the wait above early. This pause
        // gives an unwanted server answer time to arrive, or the expected zero would prove
        // nothing.
        PumpFor(150);
        EXPECT_EQ(Received(TCMMsgId::CHA_RELA_ADD_RES) - answers, c.isRefusedByClient ? 0u : 1u) << c.name;
    }
    // Already related: refused by the client before anything is sent.
    somchai->RequestByName("Anong", Relation::FriReqTo);
    // The client can refuse on its own only after it has learned of the relation, so the push is
    // awaited first.
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqFrom));
    popups.clear();
    EXPECT_EQ(model->RequestFriend(Relation::Block, "somchai"), "SID_ALREADY_IN_FRIEND_LIST");
    EXPECT_EQ(popups,
              std::vector<std::string>{"SID_FAIL:" + TeskLang::Translate("SID_ALREADY_IN_FRIEND_LIST")});
    // Empty and blank names are dropped silently: the return is empty as for an accepted name, and
    // the popup count stays at the one from the refusal before.
    EXPECT_EQ(model->RequestFriend(Relation::FriReqTo, ""), "");
    EXPECT_EQ(model->RequestFriend(Relation::FriReqTo, "   "), "");
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_TRUE(model->TabRows(FriendsTab::Friends).empty());
    EXPECT_EQ(model->TabRows(FriendsTab::Request).size(), 1u);
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriReqTo);
}

TEST_F(FriendsOnlineTest, BlockHidesThePlayerAndRemoveEndsEveryRelation) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    auto malee = NewPlayer("dev-malee", "Malee");
    const uint32_t me = m._playerData._id;

    // Block by name: only the blocker holds the relation.
    EXPECT_EQ(model->RequestFriend(Relation::Block, "Somchai"), "");
    // Blocking goes through the server like a request, so the relation is awaited before the tab
    // is read.
    ASSERT_TRUE(ClientSees(somchai->id, Relation::Block));
    EXPECT_EQ(model->TabRows(FriendsTab::Block).size(), 1u);
    EXPECT_EQ(somchai->RelationTo(me), Relation::None);
    // The blocked player's request looks sent to it and never reaches the client.
    somchai->RequestByName("Anong", Relation::FriReqTo);
    // Nothing is expected to change, so there is no condition to wait for; the fixed time lets a
    // wrongly delivered request show itself.
    PumpFor(300);
    EXPECT_EQ(ClientRelationTo(somchai->id), Relation::Block);
    EXPECT_FALSE(model->HasWaitingRequest());
    // Removing the block leaves no relation on either side.
    EXPECT_TRUE(model->Remove(somchai->id));
    // Block was confirmed earlier, so reaching None shows that the removal took effect.
    ASSERT_TRUE(ClientSees(somchai->id, Relation::None));
    EXPECT_TRUE(model->TabRows(FriendsTab::Block).empty());

    // A friend removed by the client is gone on both sides.
    malee->RequestByName("Anong", Relation::FriReqTo);
    ASSERT_TRUE(ClientSees(malee->id, Relation::FriReqFrom));
    ASSERT_TRUE(model->AnswerRequest(malee->id, true));
    ASSERT_TRUE(ClientSees(malee->id, Relation::FriAccept));
    EXPECT_TRUE(model->Remove(malee->id));
    ASSERT_TRUE(ClientSees(malee->id, Relation::None));
    EXPECT_EQ(malee->RelationTo(me), Relation::None);
    // ... and one removed by the other side too.
    EXPECT_EQ(model->RequestFriend(Relation::FriReqTo, "Malee"), "");
    ASSERT_TRUE(ClientSees(malee->id, Relation::FriReqTo));
    malee->Answer(me, true);
    ASSERT_TRUE(ClientSees(malee->id, Relation::FriAccept));
    // The raw player has to name the relation it ends, while the client's Remove takes only the
    // id.
    malee->Remove(me, Relation::FriAccept);
    ASSERT_TRUE(ClientSees(malee->id, Relation::None));
    // The other side's removal has already cleared the relation, so there is nothing left to
    // remove and the call returns false.
    EXPECT_FALSE(model->Remove(malee->id));
    ExpectPushedStateMatchesTheList();
}

// Three players: Somchai is a friend, Malee is blocked by the client.
TEST_F(FriendsOnlineTest, PresenceReachesFriendsAndNeverABlockedPlayer) {
    ClientManager& m = LogInClient("Anong");
    const uint32_t me = m._playerData._id;
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    auto malee = NewPlayer("dev-malee", "Malee");
    somchai->RequestByName("Anong", Relation::FriReqTo);
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqFrom));
    ASSERT_TRUE(model->AnswerRequest(somchai->id, true));
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriAccept));
    ASSERT_EQ(model->RequestFriend(Relation::Block, "Malee"), "");
    ASSERT_TRUE(ClientSees(malee->id, Relation::Block));
    // Reads away the updates caused by the setup above. The checks that follow compare whole
    // lists, and an older update would make them fail.
    somchai->StatusUpdates(100ms);
    malee->StatusUpdates(100ms);

    // The client's own status reaches the friend only.
    m.SetActiveStatus(ActiveStatus::Busy);
    const auto toFriend = somchai->StatusUpdates(500ms);
    // The whole list is compared, so a repeated update or one about another player fails too, not
    // just a missing one.
    EXPECT_EQ(toFriend, (std::vector<std::pair<uint32_t, ActiveStatus>>{{me, ActiveStatus::Busy}}));
    EXPECT_TRUE(malee->StatusUpdates(100ms).empty());

    // The friend's changes reach the client; the blocked player's do not.
    for (ActiveStatus status : {ActiveStatus::Busy, ActiveStatus::InRoom, ActiveStatus::Online}) {
        somchai->SetStatus(status);
        malee->SetStatus(status);
        EXPECT_TRUE(PumpUntil([&] { return ClientStatusOf(somchai->id) == status; }))
            << static_cast<int>(status);
    }
    EXPECT_EQ(ClientStatusOf(malee->id), ActiveStatus::None);

    // A friend who leaves is shown offline, at the end of the friends tab.
    auto preecha = NewPlayer("dev-preecha", "Preecha");
    preecha->RequestByName("Anong", Relation::FriReqTo);
    ASSERT_TRUE(ClientSees(preecha->id, Relation::FriReqFrom));
    ASSERT_TRUE(model->AnswerRequest(preecha->id, true));
    ASSERT_TRUE(ClientSees(preecha->id, Relation::FriAccept));
    // The id is copied because the reset destroys the player object, while the checks below still
    // need it.
    const uint32_t somchaiId = somchai->id;
    somchai.reset();  // the connection closes
    ASSERT_TRUE(PumpUntil([&] { return ClientStatusOf(somchaiId) == ActiveStatus::Offline; }));
    const auto rows = model->TabRows(FriendsTab::Friends);
    ASSERT_EQ(rows.size(), 2u);
    // Somchai became a friend first but is now offline, so the later friend, who is online, comes
    // before him.
    EXPECT_EQ(rows[0]._id, preecha->id);
    EXPECT_EQ(rows[1]._id, somchaiId);
    EXPECT_EQ(FriendsModel::StatusSid(rows[0]), "SID_ONLINE");
    EXPECT_EQ(FriendsModel::StatusSid(rows[1]), "SID_OFFLINE");
}

TEST_F(FriendsOnlineTest, RequestsCrossingEachOtherMakeBothFriends) {
    ClientManager& m = LogInClient("Anong");
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    somchai->RequestByName("Anong", Relation::FriReqTo);
    // The client is not stepped between the two requests, so it sends its own without having
    // handled the one that is waiting. If it had handled it, it could refuse the name as already
    // related.
    model->RequestFriend(Relation::FriReqTo, "Somchai");
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriAccept));
    // Lets late messages of either request arrive, to show that the friendship stays and is not
    // turned back into a request.
    PumpFor(300);
    EXPECT_EQ(ClientRelationTo(somchai->id), Relation::FriAccept);
    EXPECT_EQ(somchai->RelationTo(m._playerData._id), Relation::FriAccept);
    ExpectPushedStateMatchesTheList();
}

TEST_F(FriendsOnlineTest, AnAcceptCrossingARemovalEndsTheSameOnBothSides) {
    ClientManager& m = LogInClient("Anong");
    const uint32_t me = m._playerData._id;
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    // Each round starts with no relation and may end either way, so the checks must hold for both
    // outcomes.
    for (int round = 0; round < 3; ++round) {
        somchai->RequestByName("Anong", Relation::FriReqTo);
        ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqFrom)) << round;
        // The requester withdraws while the client accepts.
        somchai->Remove(me, Relation::FriReqTo);
        // No engine step lies between the removal and this answer, so the client still holds
        // FriReqFrom and goes on to accept.
        model->AnswerRequest(somchai->id, true);
        // The outcome is open, so no single state can be awaited; the time lets both messages and
        // their pushes settle before the two sides are compared.
        PumpFor(400);
        const Relation client = ClientRelationTo(somchai->id);
        const Relation other = somchai->RelationTo(me);
        // Whichever arrives first wins: friends (the removal then names a
        // relation that no longer holds) or nothing (the accept then
        // answers no request).
        EXPECT_TRUE(client == Relation::FriAccept || client == Relation::None) << round;
        ExpectConsistent(client, other);
        ExpectPushedStateMatchesTheList();
        // When the accept won, the friendship has to go before the next round can send a fresh
        // request. Otherwise the relation is already None and the wait below ends at once.
        if (client != Relation::None) model->Remove(somchai->id);
        ASSERT_TRUE(ClientSees(somchai->id, Relation::None));
    }
}

TEST_F(FriendsOnlineTest, ABlockDuringAPendingRequestEndsTheRequestOnBothSides) {
    ClientManager& m = LogInClient("Anong");
    const uint32_t me = m._playerData._id;
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    // The client's request is pending when the other player blocks it and
    // then tries to accept it.
    ASSERT_EQ(model->RequestFriend(Relation::FriReqTo, "Somchai"), "");
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqTo));
    somchai->RequestByName("Anong", Relation::Block);
    somchai->Answer(me, true);
    // The client held FriReqTo, so None can only come from the block ending its request; the late
    // accept must not turn it into a friendship.
    ASSERT_TRUE(ClientSees(somchai->id, Relation::None));
    PumpFor(300);
    EXPECT_EQ(ClientRelationTo(somchai->id), Relation::None);
    EXPECT_EQ(somchai->RelationTo(me), Relation::Block);
    EXPECT_TRUE(model->TabRows(FriendsTab::Request).empty());
    // The client's new request looks sent and never reaches the blocker.
    EXPECT_EQ(model->RequestFriend(Relation::FriReqTo, "Somchai"), "");
    PumpFor(300);
    EXPECT_EQ(somchai->RelationTo(me), Relation::Block);
    ExpectConsistent(ClientRelationTo(somchai->id), Relation::Block);
    ExpectPushedStateMatchesTheList();
}

class FriendsListLimitTest : public FriendsOnlineTest {
protected:
    // The limit is set in the constructor because SetUp, which runs after it, passes maxFriends to
    // the servers as they start. A change made in a test body would come too late.
    FriendsListLimitTest() { maxFriends = 1; }
};

TEST_F(FriendsListLimitTest, AFullListRefusesBothWaysAndChangesNothing) {
    ClientManager& m = LogInClient("Anong");
    const uint32_t me = m._playerData._id;
    auto somchai = NewPlayer("dev-somchai", "Somchai");
    auto malee = NewPlayer("dev-malee", "Malee");
    somchai->RequestByName("Anong", Relation::FriReqTo);
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriReqFrom));
    ASSERT_TRUE(model->AnswerRequest(somchai->id, true));
    ASSERT_TRUE(ClientSees(somchai->id, Relation::FriAccept));

    // The client's own list is full.
    popups.clear();
    // The client lets the request through even though its list is full, so the return is empty.
    // The refusal comes afterwards as a popup, which is why the popup is awaited.
    EXPECT_EQ(model->RequestFriend(Relation::FriReqTo, "Malee"), "");
    ASSERT_TRUE(PumpUntil([&] { return !popups.empty(); }));
    EXPECT_EQ(popups[0], "SID_FAIL:" + TeskLang::Translate("SID_FRIEND_LIST_FULL"));
    // The other player's request finds the client's list full too.
    malee->RequestByName("Anong", Relation::FriReqTo);
    // The raw player shows no popups, so the answer is read from its own connection. It carries
    // the same refusal although here it is the receiver's list that is full.
    auto answer = malee->master.Next(TCMMsgId::CHA_RELA_ADD_RES);
    ASSERT_TRUE(answer);
    auto reader = answer->Reader();
    EXPECT_EQ(FriendMessages::ReadAddResult(reader).sid, "SID_FRIEND_LIST_FULL");
    PumpFor(300);
    EXPECT_EQ(ClientRelationTo(malee->id), Relation::None);
    EXPECT_EQ(malee->RelationTo(me), Relation::None);
    EXPECT_EQ(model->TabRows(FriendsTab::Friends).size(), 1u);
    ExpectPushedStateMatchesTheList();
}

}  // namespace
