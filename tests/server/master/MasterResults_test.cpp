// Match results from the host: what each seat's account gets, what is
// stored and pushed, and that a match counts once.
#include "SocialHarness.h"
#include "server/boundary/HostLinkMessages.h"

namespace master_test {
namespace {

// Outcome bytes as a RoomEndSeat carries them; the table test below shows which counter each one
// moves.
constexpr uint8_t kWin = 1, kLose = 2, kDraw = 3, kLeave = 4;

// No expectation here reads the side, so most two-seat reports leave both seats on the default
// Player1.
RoomEndSeat Seat(uint32_t id, uint8_t outcome, double points, int32_t coins,
                 ThaiChessPlaySide side = ThaiChessPlaySide::Player1) {
    RoomEndSeat seat;
    seat.id = id;
    seat.side = side;
    seat.outcome = outcome;
    seat.pointChange = points;
    seat.coinChange = coins;
    return seat;
}

// roomId and matchNumber together identify a match, so a test that wants a second result counted
// must change one of them. The defaults give a rated checkmate of 12 plies, enough to advance
// quests, which need at least four.
RoomEndReport Ended(int64_t roomId, int32_t match, std::vector<RoomEndSeat> seats, bool isRated = true,
                    int32_t plies = 12) {
    RoomEndReport report;
    report.roomId = roomId;
    report.matchNumber = match;
    report.end._end = ThaiChessEnd::Checkmate;
    report.kind = RoomEndReport::Kind::Ended;
    report.isRated = isRated;
    report.plies = plies;
    report.seconds = 300;
    // The history test expects this back as the same text, not as a parsed object.
    report.finalGame = R"({"board":{}})";
    report.seats = std::move(seats);
    return report;
}

// The count of the quest's first condition.
int32_t QuestCount(const AccountRecord& account, uint32_t questId) {
    auto quest = account.quests.find(questId);
    // -1 keeps a missing quest apart from one that is present without progress. A test expecting 0
    // therefore also proves that the account holds the quest.
    if (quest == account.quests.end() || quest->second._conds.empty()) return -1;
    return quest->second._conds[0]._count;
}

// Each test hands reports straight to ApplyRoomEnd and compares account records read from the
// store before and after. Since kPerDoQuest pays at once, a match that advances quests adds
// kPerDoCoins on top of the seat's own coins.
class MasterResults : public SocialHarness {
protected:
    // Quest 2: one finished match (Complete); 3: three of them; 4: one,
    // paid at once (PerDo, 10 coins).
    static constexpr uint32_t kOneMatchQuest = 2, kThreeMatchQuest = 3, kPerDoQuest = 4;
    static constexpr int32_t kPerDoCoins = 10;
};

TEST_F(MasterResults, AFinishedMatchCountsForBothSeatsAndReachesTheOnlinePlayer) {
    Player online = Join("Anong");
    const uint32_t offline = NewAccount("Somchai");
    // Both records are read before the report is applied, so the checks below are differences and
    // do not depend on a new account's starting values.
    const AccountRecord before = Stored(online.id);
    const AccountRecord otherBefore = Stored(offline);

    // 0 means the report was answered, not that it changed something: a repeated and a cancelled
    // report return 0 as well. That is why the tests also compare stored records.
    ASSERT_EQ(Master().ApplyRoomEnd(Ended(7, 1,
                                          {Seat(online.id, kWin, 16.5, 10),
                                           Seat(offline, kLose, -16.5, 2, ThaiChessPlaySide::Player2)})),
              0);

    const AccountRecord after = Stored(online.id);
    EXPECT_EQ(after.stats._win, before.stats._win + 1);
    EXPECT_DOUBLE_EQ(after.stats._point, before.stats._point + 16.5);
    // The new peak is the old point total plus 16.5, since the win lifts the account above its
    // earlier highest value.
    EXPECT_DOUBLE_EQ(after.stats._highestPoint, before.stats._point + 16.5);
    // The winner gains 20 coins: 10 for the match and 10 from the PerDo quest.
    EXPECT_EQ(after.ccy._coin, before.ccy._coin + 10 + kPerDoCoins);
    // The day's allowance drops by the 10 match coins alone; the quest reward does not draw on it.
    EXPECT_EQ(after.matchCoinsLeft, before.matchCoinsLeft - 10);
    EXPECT_EQ(QuestCount(after, kOneMatchQuest), 1);
    EXPECT_EQ(QuestCount(after, kThreeMatchQuest), 1);

    const AccountRecord other = Stored(offline);
    EXPECT_EQ(other.stats._lose, otherBefore.stats._lose + 1);
    EXPECT_DOUBLE_EQ(other.stats._point, otherBefore.stats._point - 16.5);
    // Losing 16.5 points lowers _point but must leave the recorded peak where it was.
    EXPECT_DOUBLE_EQ(other.stats._highestPoint, otherBefore.stats._highestPoint);
    // The loser is offline and is still paid: 2 match coins plus 10 from the quest.
    EXPECT_EQ(other.ccy._coin, otherBefore.ccy._coin + 2 + kPerDoCoins);
    EXPECT_EQ(QuestCount(other, kOneMatchQuest), 1);

    // The pushes in the client's order, with the stored values.
    auto sent = Take(online.conn);
    std::vector<TCMMsgId> ids;
    for (const Sent& s : sent) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<TCMMsgId>{TCMMsgId::CHA_STATS_UPDATE, TCMMsgId::CHA_CCY_UPDATE,
                                          TCMMsgId::CHA_QUEST_UPDATE}));
    auto stats = sent.at(0).Reader();
    // Decoding the payload into ChaStats lets the whole pushed object be compared with the stored
    // one.
    auto pushed = ChaStats::CreateFromByteData(stats);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(*pushed, after.stats);
    const JsonNode quests = sent.at(2).Json();
    // Quests 2, 3 and 4 all advance with this match. The check is a lower bound, so other quests
    // may move in the same push.
    EXPECT_GE(quests.size(), 3u) << quests.dump();

    // The session's own copy moved with the store: a purchase now sees it.
    EXPECT_EQ(Master().OnlineAccount(online.id)->ccy._coin, after.ccy._coin);
    EXPECT_EQ(Master().OnlineAccount(online.id)->stats, after.stats);

    // Both players' histories hold the match.
    for (uint32_t id : {online.id, offline}) {
        const JsonNode history = Master().MatchHistory(id, 10);
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]["roomId"], 7);
        EXPECT_EQ(history[0]["matchNumber"], 1);
        EXPECT_EQ(history[0]["seats"].size(), 2u);
        EXPECT_EQ(history[0]["game"], R"({"board":{}})");
    }
}

TEST_F(MasterResults, EachOutcomeChangesItsOwnCountAndOnlyRatedRoomsMovePoints) {
    // points and coins are what the host reports for the seat; the fields after them are the
    // changes expected in the account.
    struct Case {
        const char* what;
        uint8_t outcome;
        bool isRated;
        int32_t plies;
        double points;
        int32_t coins;
        // Expected changes.
        int win, lose, draw, leave;
        double pointChange;
        int32_t questStep;
    };
    // The unrated draw reports 3.0 points and expects 0.0, yet its 5 coins, its _draw and its
    // quest step count. The rows with 3 and 4 plies stand on either side of the quest limit: the
    // early loss still costs 20 points but advances nothing.
    const Case cases[] = {
        {"rated win", kWin, true, 12, 20.0, 10, 1, 0, 0, 0, 20.0, 1},
        {"rated loss", kLose, true, 12, -20.0, 2, 0, 1, 0, 0, -20.0, 1},
        {"draw in a no-rate room", kDraw, false, 30, 3.0, 5, 0, 0, 1, 0, 0.0, 1},
        {"leave: counted, no quest step", kLeave, true, 12, -20.0, 0, 0, 0, 0, 1, -20.0, 0},
        {"loss before the fourth ply: no quest step", kLose, true, 3, -20.0, 0, 0, 1, 0, 0, -20.0, 0},
        {"win at exactly four plies", kWin, true, 4, 5.0, 10, 1, 0, 0, 0, 5.0, 1},
    };
    // Every case uses match number 1, so the room has to change or the later cases would be taken
    // for repeats of the first. The first pair is named P100 and Q100 and plays in room 101.
    int64_t room = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh accounts start each case with an unused quest and a full coin allowance, so one
        // row cannot influence the next.
        const uint32_t id = NewAccount("P" + std::to_string(room));
        const uint32_t other = NewAccount("Q" + std::to_string(room));
        const AccountRecord before = Stored(id);
        ASSERT_EQ(Master().ApplyRoomEnd(
                      Ended(++room, 1, {Seat(id, c.outcome, c.points, c.coins), Seat(other, kWin, 0, 0)},
                            c.isRated, c.plies)),
                  0);
        const AccountRecord after = Stored(id);
        EXPECT_EQ(after.stats._win - before.stats._win, c.win);
        EXPECT_EQ(after.stats._lose - before.stats._lose, c.lose);
        EXPECT_EQ(after.stats._draw - before.stats._draw, c.draw);
        EXPECT_EQ(after.stats._leave - before.stats._leave, c.leave);
        EXPECT_DOUBLE_EQ(after.stats._point - before.stats._point, c.pointChange);
        EXPECT_EQ(QuestCount(after, kOneMatchQuest), c.questStep);
        // A rated win gives 10 + 10 = 20 coins and the unrated draw 5 + 10 = 15. The leave and the
        // early loss give 0, because without a quest step there is no PerDo reward either.
        EXPECT_EQ(after.ccy._coin - before.ccy._coin, c.coins + (c.questStep ? kPerDoCoins : 0));
    }
}

TEST_F(MasterResults, AMatchAgainstTheComputerCountsOnlyForTheQuests) {
    Player human = Join("Anong");
    const AccountRecord before = Stored(human.id);
    // The report holds one seat, as the computer has no account. The unrated draw between two
    // accounts above raised _draw; here even a win must leave the whole stats object untouched.
    ASSERT_EQ(Master().ApplyRoomEnd(Ended(9, 1, {Seat(human.id, kWin, 0.0, 0)}, false)), 0);
    const AccountRecord after = Stored(human.id);
    EXPECT_EQ(after.stats, before.stats);
    EXPECT_EQ(after.ccy._coin, before.ccy._coin + kPerDoCoins);
    EXPECT_EQ(QuestCount(after, kOneMatchQuest), 1);
}

TEST_F(MasterResults, AMatchIsCountedOnceAlsoAfterARestart) {
    Player a = Join("Anong");
    const uint32_t b = NewAccount("Somchai");
    const RoomEndReport report = Ended(5, 2, {Seat(a.id, kWin, 10.0, 10), Seat(b, kLose, -10.0, 2)});
    ASSERT_EQ(Master().ApplyRoomEnd(report), 0);
    const AccountRecord once = Stored(a.id);
    // Drops the pushes of the first report, so that the empty check below speaks for the repeat
    // alone.
    Take(a.conn);

    // The host sends it again (its answer was lost): answered, nothing changes.
    EXPECT_EQ(Master().ApplyRoomEnd(report), 0);
    EXPECT_EQ(Stored(a.id).stats, once.stats);
    EXPECT_EQ(Stored(a.id).ccy, once.ccy);
    EXPECT_TRUE(Take(a.conn).empty());

    // Memory of the first report is gone after this, so the repeat has to be recognised from what
    // the store kept.
    Restart({});
    EXPECT_EQ(Master().ApplyRoomEnd(report), 0);
    EXPECT_EQ(Stored(a.id).stats, once.stats);
    EXPECT_EQ(Stored(b).stats._lose, 1);
    EXPECT_EQ(Master().MatchHistory(a.id, 10).size(), 1u);

    // The next match of the same room is a new one.
    ASSERT_EQ(Master().ApplyRoomEnd(Ended(5, 3, {Seat(a.id, kDraw, 0.0, 5), Seat(b, kDraw, 0.0, 5)})), 0);
    EXPECT_EQ(Stored(a.id).stats._draw, once.stats._draw + 1);
    EXPECT_EQ(Master().MatchHistory(a.id, 10).size(), 2u);
    EXPECT_EQ(Master().MatchHistory(a.id, 10)[0]["matchNumber"], 3) << "newest first";
}

TEST_F(MasterResults, ASeatNamedTwiceCountsOnce) {
    Player a = Join("Anong");
    const AccountRecord before = Stored(a.id);
    ASSERT_EQ(Master().ApplyRoomEnd(Ended(6, 1, {Seat(a.id, kWin, 10.0, 10), Seat(a.id, kWin, 10.0, 10)})),
              0);
    EXPECT_EQ(Stored(a.id).stats._win, before.stats._win + 1);
    // Ten points and not twenty: the second entry for the same account adds nothing, and the
    // player gets a single stats push.
    EXPECT_DOUBLE_EQ(Stored(a.id).stats._point, before.stats._point + 10.0);
    EXPECT_EQ(Only(Take(a.conn), TCMMsgId::CHA_STATS_UPDATE).size(), 1u);
}

TEST_F(MasterResults, ACancelledMatchChangesNothing) {
    Player a = Join("Anong");
    const AccountRecord before = Stored(a.id);
    RoomEndReport report = Ended(5, 1, {Seat(a.id, kWin, 10.0, 10), Seat(NewAccount("B"), kLose, -10.0, 2)});
    // The seats still carry a full win and loss, so the kind alone must stop them from being
    // applied.
    report.kind = RoomEndReport::Kind::Cancelled;
    EXPECT_EQ(Master().ApplyRoomEnd(report), 0);
    EXPECT_EQ(Stored(a.id).stats, before.stats);
    EXPECT_EQ(Stored(a.id).ccy, before.ccy);
    EXPECT_TRUE(Take(a.conn).empty());
    EXPECT_TRUE(Master().MatchHistory(a.id, 10).empty());
}

TEST_F(MasterResults, CoinsStopAtTheDaysAllowanceAndHighestPointOnlyRises) {
    Player a = Join("Anong");
    const uint32_t b = NewAccount("Somchai");
    AccountRecord start = Stored(a.id);
    // 3 coins left today: a win worth 10 pays 3.
    AccountChange change;
    // The change names just the account and the allowance; coins and points stay as they were in
    // start, which remains valid as the baseline.
    change.accountId = a.id;
    change.matchCoinsLeft = 3;
    ASSERT_EQ(Store().Commit(change), MasterStore::CommitResult::Ok);
    // The commit went to the store behind the master's back. Restarting makes the master work from
    // the stored allowance instead of the copy held for the session.
    Restart({});
    ASSERT_EQ(Master().ApplyRoomEnd(Ended(1, 1, {Seat(a.id, kWin, 30.0, 10), Seat(b, kLose, -30, 2)})), 0);
    AccountRecord after = Stored(a.id);
    // The payment is the smaller of 10 and the 3 left, and the quest adds its 10 in full, so the
    // balance rises by 13.
    EXPECT_EQ(after.ccy._coin, start.ccy._coin + 3 + kPerDoCoins);
    EXPECT_EQ(after.matchCoinsLeft, 0);
    const double peak = after.stats._highestPoint;
    EXPECT_DOUBLE_EQ(peak, start.stats._point + 30.0);

    // Points go from +30 to +5 and the peak stays at +30. The 2 match coins are lost to the empty
    // allowance, so the total gain is 3 + 10 + 10 = 23.
    ASSERT_EQ(Master().ApplyRoomEnd(Ended(1, 2, {Seat(a.id, kLose, -25.0, 2), Seat(b, kWin, 25, 10)})), 0);
    after = Stored(a.id);
    EXPECT_EQ(after.ccy._coin, start.ccy._coin + 3 + 2 * kPerDoCoins) << "no allowance left";
    EXPECT_DOUBLE_EQ(after.stats._point, start.stats._point + 5.0);
    EXPECT_DOUBLE_EQ(after.stats._highestPoint, peak);
}

TEST_F(MasterResults, AClientCannotSendTheHostsMessages) {
    Player a = Join("Anong");
    Player b = Join("Somchai");
    const AccountRecord before = Stored(a.id);
    HostLinkMessages::Hello hello{"", "1.2.3.4", "", 9000, 10};
    // A logged-in client's HOST_HS_* are ignored, whatever they say.
    Send(a.conn,
         HostLinkMessages::WriteRoomEnd(Ended(1, 1, {Seat(a.id, kWin, 400.0, 10), Seat(b.id, kLose, 0, 0)})));
    Send(a.conn, HostLinkMessages::WriteHello(hello));
    EXPECT_EQ(Stored(a.id).stats, before.stats);
    EXPECT_TRUE(Take(a.conn).empty());
    // Ignoring them has no other effect: the two messages bring neither an answer nor a
    // disconnect.
    EXPECT_FALSE(IsClosed(a.conn));
}

}  // namespace
}  // namespace master_test
