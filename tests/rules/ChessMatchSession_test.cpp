/*
 * Drives ChessMatchSession through its public requests and checks the reason returned, the game
 * data left behind and the events raised. Most tests go through the Match fixture, which loads a
 * position on a hand-moved clock, starts the first turn and logs events; a few build a session
 * directly to control loading or the first turn start. A turn runs from StartTurn through an
 * optional count start to a Move, and the next turn needs its own StartTurn before play goes on.
 * Several tests compare text dumps of the state before and after, so a refused request or an
 * undone turn has to leave the whole dump identical.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "rules/ChessActionData.h"
#include "rules/ChessCountingData.h"
#include "rules/ThaiChessRandom.h"
#include "rules/match/ChessMatchSession.h"

namespace {

using Side = ThaiChessPlaySide;
using Refusal = ChessMatchRefusal;
using EventType = ChessMatchEvent::Type;

// In milliseconds, the unit of the clock and of the think times; it is also the default budget of
// a Match.
constexpr int32_t kMinute = 60000;

// A session on a manual clock that records every event it raises.
class Match {
public:
    // The listener is added before the position is loaded, so the log also holds the TurnStarted
    // event of the first turn. It captures `this`, so a Match must stay where it was built: a
    // copy's session would still write to the original's log. The checks are EXPECT because
    // gtest's ASSERT macros return from the function and cannot be used in a constructor.
    explicit Match(ChessMatchPolicy policy, std::string_view fen = ThaiChessFen::START_FEN,
                   int32_t thinkTimeMs = kMinute)
        : session(policy, clock) {
        session.AddListener([this](const ChessMatchEvent& event) { events.push_back(event); });
        std::string error;
        EXPECT_TRUE(session.LoadFen(fen, error)) << error;
        session.GetCtrl().SetThinkTimeMs(thinkTimeMs);
        EXPECT_TRUE(session.StartTurn());
    }

    // Plays a move in coordinate notation for the side to move and starts the next turn.
    Refusal Play(std::string_view text, Side from = Side::None) {
        // Coordinates are zero-based, so "e3" becomes x 4, y 2. An empty starting square is
        // answered here with IllegalMove without asking the session, because there is no piece id
        // to pass on.
        const auto move = ThaiChessNotation::ParseMove(text);
        EXPECT_TRUE(move.has_value()) << text;
        const ChessData* piece = session.GetCtrl()._board.GetChessDataOnBoard(move->_from._x, move->_from._y);
        if (!piece) return Refusal::IllegalMove;
        const Refusal refusal = session.Move(from == Side::None ? session.GetTurnPlaySide() : from,
                                             piece->_id, move->_to._x, move->_to._y);
        // The result of StartTurn is ignored on purpose: it returns false when the move has just
        // ended the game, and that is a normal outcome here. After a refusal no turn is started,
        // so the session stays as the refusal left it.
        if (refusal == Refusal::None) session.StartTurn();
        return refusal;
    }

    // ASSERT leaves this function only, not the test that called it. A caller whose later steps
    // depend on these moves has to check HasFatalFailure() afterwards.
    void PlayAll(const std::vector<std::string_view>& moves) {
        for (std::string_view move : moves) ASSERT_EQ(Play(move), Refusal::None) << move;
    }

    int32_t Count(EventType type) const {
        int32_t count = 0;
        for (const auto& event : events) count += event._type == type ? 1 : 0;
        return count;
    }

    const ChessGameData& Data() const { return session.GetCtrl()._data; }
    std::string Dump() const { return StateDump(session.GetCtrl()); }

    // Declared before the session because members are built in declaration order and the session
    // is constructed with this clock. It starts at 1000 rather than 0, so an event time that
    // forgot to add the current time would show up.
    ChessManualClock clock{1000};
    ChessMatchSession session;
    // In the order raised, so back() is the latest event. Tests read the last two entries to check
    // which event came first.
    std::vector<ChessMatchEvent> events;
};

// The clock.

TEST(MatchClockTest, TheMoverIsChargedAtTheMomentOfTheMove) {
    Match match(ChessMatchPolicy::OneDevice());
    match.clock.Advance(1234);
    EXPECT_EQ(match.session.GetRemainingMs(Side::Player1), kMinute - 1234);
    EXPECT_EQ(match.session.GetRemainingMs(Side::Player2), kMinute);  // not its turn
    // Player1 used 1234 ms of 60000, which leaves 58766. That value must appear both as the
    // player's remaining time and in the history entry of the move.
    ASSERT_EQ(match.Play("e3e4"), Refusal::None);
    EXPECT_EQ(match.Data()._board._p1Data._thinkTime, kMinute - 1234);
    EXPECT_EQ(match.Data()._board._histActionDatas.back()->_time, kMinute - 1234);

    // Player2's clock ran from its own turn start only.
    match.clock.Advance(500);
    ASSERT_EQ(match.Play("d6d5"), Refusal::None);
    EXPECT_EQ(match.Data()._board._p2Data._thinkTime, kMinute - 500);
    EXPECT_EQ(match.Data()._board._p1Data._thinkTime, kMinute - 1234);
}

// The last argument of Move is the remaining time to record, and it takes precedence over the
// local clock. Here 700 ms passed locally, which would leave 59300, but the relayed 57500 is what
// both the player data and the history must hold.
TEST(MatchClockTest, AMoveRelayedWithTheHostsTimeRecordsThatTime) {
    Match match(ChessMatchPolicy::OneDevice());
    match.clock.Advance(700);
    const uint32_t pawn = match.session.GetCtrl()._board.GetChessDataOnBoard(4, 2)->_id;
    ASSERT_EQ(match.session.Move(Side::Player1, pawn, 4, 3, kMinute - 2500), Refusal::None);
    EXPECT_EQ(match.Data()._board._p1Data._thinkTime, kMinute - 2500);
    EXPECT_EQ(match.Data()._board._histActionDatas.back()->_time, kMinute - 2500);
}

// A second StartTurn in a running turn still returns true, but it must neither restart the
// measuring of elapsed time nor raise a second TurnStarted. If it did restart, a caller could win
// back the 3000 ms already used.
TEST(MatchClockTest, StartingARunningTurnAgainGivesNoTimeBack) {
    Match match(ChessMatchPolicy::OneDevice());
    match.clock.Advance(3000);
    EXPECT_TRUE(match.session.StartTurn());
    EXPECT_EQ(match.session.GetRemainingMs(Side::Player1), kMinute - 3000);
    EXPECT_EQ(match.Count(EventType::TurnStarted), 1);
}

// The clock goes from 1000 to -4000, an elapsed time of -5000 ms. It has to count as zero;
// subtracting it would raise the remaining time to 65000.
TEST(MatchClockTest, AClockThatGoesBackChargesNothing) {
    Match match(ChessMatchPolicy::OneDevice());
    match.clock.Advance(-5000);
    match.session.Tick();
    EXPECT_EQ(match.session.GetRemainingMs(Side::Player1), kMinute);
    ASSERT_EQ(match.Play("e3e4"), Refusal::None);
    EXPECT_EQ(match.Data()._board._p1Data._thinkTime, kMinute);
}

TEST(MatchClockTest, AnUntimedMatchNeverRunsOut) {
    ChessManualClock clock;
    ChessMatchSession session(ChessMatchPolicy::OneDevice(), clock);
    // With the second argument false the 1000 ms budget is not consumed: ten minutes pass, yet the
    // remaining time still reads 1000 and Tick does not end the game.
    session.NewGame(1000, false);
    ASSERT_TRUE(session.StartTurn());
    clock.Advance(10 * kMinute);
    session.Tick();
    EXPECT_FALSE(session.IsOver());
    EXPECT_EQ(session.GetRemainingMs(Side::Player1), 1000);
}

// One point on the time axis for one policy: `elapsed` is how long Player1, who moves first in the
// start position, lets its first turn run before the Tick.
struct TimeUpCase {
    const char* name;
    ChessMatchPolicy policy;
    int64_t elapsed;
    bool isUp;
};

class TimeUpTest : public ::testing::TestWithParam<TimeUpCase> {};

TEST_P(TimeUpTest, ComesWhenTheClockRunsOut) {
    const TimeUpCase& c = GetParam();
    Match match(c.policy);
    match.clock.Advance(c.elapsed);
    match.session.Tick();
    EXPECT_EQ(match.session.IsOver(), c.isUp);
    // The remaining checks describe a game lost on time, so they apply only to cases where the
    // time is up.
    if (!c.isUp) return;
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::Timeup);
    EXPECT_EQ(match.Data()._winPlaySide, Side::Player2);
    // The stored time stops at zero even when the host's grace has let the clock run 300 ms past
    // the budget.
    EXPECT_EQ(match.Data()._board._p1Data._thinkTime, 0);
    EXPECT_EQ(match.Count(EventType::GameEnded), 1);
}

// The cases sit on both sides of each limit. Offline, 59999 ms still leaves one and 60000 ms ends
// the game. On the host the budget is followed by 300 ms of grace, so 60299 ms is still in time
// and 60300 ms is not.
INSTANTIATE_TEST_SUITE_P(
    Clocks, TimeUpTest,
    ::testing::Values(TimeUpCase{"OfflineOneMsLeft", ChessMatchPolicy::OneDevice(), kMinute - 1, false},
                      TimeUpCase{"OfflineAtZero", ChessMatchPolicy::OneDevice(), kMinute, true},
                      TimeUpCase{"HostWithinGrace", ChessMatchPolicy::Host(), kMinute + 299, false},
                      TimeUpCase{"HostAfterGrace", ChessMatchPolicy::Host(), kMinute + 300, true}),
    [](const ::testing::TestParamInfo<TimeUpCase>& info) { return std::string(info.param.name); });

TEST(MatchClockTest, AMoveAfterTheTimeRanOutEndsTheGameOnTimeInstead) {
    Match match(ChessMatchPolicy::OneDevice());
    match.clock.Advance(kMinute + 1);
    // No Tick has run since the time expired, so Move itself has to notice it. It ends the game
    // and returns TimeUp, and the move is left out of the history. The second attempt finds the
    // game already over, gets GameOver and raises no further GameEnded.
    EXPECT_EQ(match.Play("e3e4"), Refusal::TimeUp);
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::Timeup);
    EXPECT_TRUE(match.Data()._board._histActionDatas.empty());
    EXPECT_EQ(match.Play("e3e4"), Refusal::GameOver);
    EXPECT_EQ(match.Count(EventType::GameEnded), 1);
}

TEST(MatchClockTest, TimeUpOfTheSideNotCountingGivesTheCountingSideNothing) {
    // Player2 counts with a lone King; Player1 runs out of time.
    Match match(ChessMatchPolicy::OneDevice(), "7k/8/8/8/8/8/8/R2K4 b");
    ASSERT_EQ(match.session.StartCount(Side::Player2), Refusal::None);
    // The count is started in Player2's own turn and needs a move to complete that turn. Only then
    // is it Player1's clock that runs down for the following minute.
    ASSERT_EQ(match.Play("h8g8"), Refusal::None);
    match.clock.Advance(kMinute);
    match.session.Tick();
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::Timeup);
    // Running out of time would normally hand the win to the opponent. While the opponent is the
    // one counting, the game still ends as Timeup but has no winner.
    EXPECT_EQ(match.Data()._winPlaySide, Side::None);
}

// Concession: who concedes and who wins under each policy.

struct ConcedeCase {
    const char* name;
    ChessMatchPolicy policy;
    const char* fen;
    // Who sends the request, which need not be the side that concedes: on one device the side to
    // move concedes whoever sends it.
    Side from;
    Refusal refusal;
    // Read only when the request is accepted; refused cases return before it is compared.
    Side winner;
};

class ConcedeTest : public ::testing::TestWithParam<ConcedeCase> {};

TEST_P(ConcedeTest, TheSideThePolicyNamesConcedes) {
    const ConcedeCase& c = GetParam();
    Match match(c.policy, c.fen);
    // Taken before the request so that a refusal can be shown to leave the state untouched.
    const std::string before = match.Dump();
    EXPECT_EQ(match.session.Concede(c.from), c.refusal);
    if (c.refusal != Refusal::None) {
        EXPECT_TRUE(match.Dump() == before);
        EXPECT_EQ(match.Count(EventType::GameEnded), 0);
        return;
    }
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::Concede);
    EXPECT_EQ(match.Data()._winPlaySide, c.winner);
    ASSERT_EQ(match.Count(EventType::GameEnded), 1);
    EXPECT_EQ(match.events.back()._side, c.winner);
}

// The same starting setup twice, differing only in the side to move, so the cases can separate
// rules that depend on the turn from rules that depend on the sender.
const char* const kP1ToMove = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w";
const char* const kP2ToMove = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR b";

INSTANTIATE_TEST_SUITE_P(
    Policies, ConcedeTest,
    ::testing::Values(
        // One device: the side to move concedes, whoever pressed.
        ConcedeCase{"OneDevicePlayer1ToMove", ChessMatchPolicy::OneDevice(), kP1ToMove, Side::Player2,
                    Refusal::None, Side::Player2},
        ConcedeCase{"OneDevicePlayer2ToMove", ChessMatchPolicy::OneDevice(), kP2ToMove, Side::Player1,
                    Refusal::None, Side::Player1},
        // Against the computer: the person's side, whoever is to move.
        ConcedeCase{"ComputerToMove", ChessMatchPolicy::AgainstComputer(Side::Player1), kP2ToMove,
                    Side::Player1, Refusal::None, Side::Player2},
        ConcedeCase{"PersonOnPlayer2ToMove", ChessMatchPolicy::AgainstComputer(Side::Player2), kP2ToMove,
                    Side::Player2, Refusal::None, Side::Player1},
        ConcedeCase{"TheComputerNeverConcedes", ChessMatchPolicy::AgainstComputer(Side::Player1), kP2ToMove,
                    Side::Player2, Refusal::NotAPlayer, Side::None},
        // Host: the seated player who sent it.
        ConcedeCase{"HostPlayer2OnPlayer1sTurn", ChessMatchPolicy::Host(), kP1ToMove, Side::Player2,
                    Refusal::None, Side::Player1},
        ConcedeCase{"HostPlayer1OnItsTurn", ChessMatchPolicy::Host(), kP1ToMove, Side::Player1, Refusal::None,
                    Side::Player2},
        ConcedeCase{"HostNotASeat", ChessMatchPolicy::Host(), kP1ToMove, Side::None, Refusal::NotAPlayer,
                    Side::None}),
    [](const ::testing::TestParamInfo<ConcedeCase>& info) { return std::string(info.param.name); });

// Draw offers.

TEST(MatchDrawTest, OfflineAnOfferEndsTheGameAtOnce) {
    // Both offline policies have no opponent who could answer, so an offer is itself the
    // agreement: the game ends as DrawAgree without AnswerDraw. The computer's side may not make
    // such an offer, as the check after the loop shows.
    for (const ChessMatchPolicy& policy :
         {ChessMatchPolicy::OneDevice(), ChessMatchPolicy::AgainstComputer(Side::Player1)}) {
        Match match(policy);
        EXPECT_EQ(match.session.OfferDraw(Side::Player1), Refusal::None);
        EXPECT_EQ(match.Data()._end, ThaiChessEnd::DrawAgree);
        EXPECT_EQ(match.Data()._winPlaySide, Side::None);
    }
    Match computer(ChessMatchPolicy::AgainstComputer(Side::Player1));
    EXPECT_EQ(computer.session.OfferDraw(Side::Player2), Refusal::NotAPlayer);
}

TEST(MatchDrawTest, OnTheHostTheOpponentAcceptsOrRefuses) {
    Match match(ChessMatchPolicy::Host());
    ASSERT_EQ(match.session.OfferDraw(Side::Player1), Refusal::None);
    EXPECT_EQ(match.session.GetDrawOfferSide(), Side::Player1);
    EXPECT_EQ(match.events.back()._type, EventType::DrawOffered);
    // The event carries the moment the offer expires, not its length: the clock stands at 1000, so
    // the deadline is 1000 plus DRAW_OFFER_MS.
    EXPECT_EQ(match.events.back()._timeMs, 1000 + ChessMatchPolicy::DRAW_OFFER_MS);

    struct Step {
        const char* what;
        std::function<Refusal()> request;
        Refusal refusal;
    };
    // Taken with the offer already open. The offer's side is also read separately after each
    // refused step, so a step that quietly closed or took over the offer would be caught.
    const std::string before = match.Dump();
    // Each step comes from the wrong side or at the wrong time. The offerer may not answer and the
    // opponent may not withdraw, and both get NotAPlayer; a counter-offer is refused rather than
    // taken as acceptance.
    const Step refused[] = {
        {"a second offer while one is open", [&] { return match.session.OfferDraw(Side::Player2); },
         Refusal::DrawOfferPending},
        {"the offerer answering its own offer", [&] { return match.session.AnswerDraw(Side::Player1, true); },
         Refusal::NotAPlayer},
        {"the opponent withdrawing it", [&] { return match.session.CancelDrawOffer(Side::Player2); },
         Refusal::NotAPlayer},
    };
    for (const Step& step : refused) {
        EXPECT_EQ(step.request(), step.refusal) << step.what;
        EXPECT_EQ(match.session.GetDrawOfferSide(), Side::Player1) << step.what;
        EXPECT_TRUE(match.Dump() == before) << step.what;
    }

    // Refused: the offer closes and the game goes on; the offerer waits out its cooldown.
    ASSERT_EQ(match.session.AnswerDraw(Side::Player2, false), Refusal::None);
    EXPECT_EQ(match.session.GetDrawOfferSide(), Side::None);
    EXPECT_EQ(match.events.back()._type, EventType::DrawOfferClosed);
    EXPECT_FALSE(match.session.IsOver());
    // One millisecond short of the full cooldown, Player1 is still refused. The clock has not
    // moved since the offer was refused, so this is measured from that moment.
    match.clock.Advance(ChessMatchPolicy::DRAW_OFFER_COOLDOWN_MS - 1);
    EXPECT_EQ(match.session.OfferDraw(Side::Player1), Refusal::DrawOfferCooldown);
    EXPECT_EQ(match.session.AnswerDraw(Side::Player2, true), Refusal::NoDrawOffer);

    // The other player has no cooldown; an accepted offer draws the game.
    match.session.GetCtrl().SetThinkTimeMs(10 * kMinute);
    ASSERT_EQ(match.session.OfferDraw(Side::Player2), Refusal::None);
    ASSERT_EQ(match.session.AnswerDraw(Side::Player1, true), Refusal::None);
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::DrawAgree);
    EXPECT_EQ(match.Data()._winPlaySide, Side::None);
}

TEST(MatchDrawTest, AnOfferSurvivesAMoveButNotTheEnd) {
    Match match(ChessMatchPolicy::Host());
    // Player2 offers during Player1's turn, so an offer does not depend on being the side to move.
    ASSERT_EQ(match.session.OfferDraw(Side::Player2), Refusal::None);
    ASSERT_EQ(match.Play("e3e4"), Refusal::None);
    EXPECT_EQ(match.session.GetDrawOfferSide(), Side::Player2);
    ASSERT_EQ(match.session.Concede(Side::Player1), Refusal::None);
    EXPECT_EQ(match.session.GetDrawOfferSide(), Side::None);
    ASSERT_GE(match.events.size(), 2u);
    // Ending the game closes the open offer first and reports the end last, so a listener that
    // stops at GameEnded has already been told that the offer is gone.
    EXPECT_EQ(match.events[match.events.size() - 2]._type, EventType::DrawOfferClosed);
    EXPECT_EQ(match.events.back()._type, EventType::GameEnded);
}

TEST(MatchDrawTest, NothingIsProposedBeforePlayStarts) {
    ChessManualClock clock;
    ChessMatchSession session(ChessMatchPolicy::Host(), clock);
    // A new game is set up but StartTurn is left out. Until it is called, proposals and
    // concessions are refused with TurnNotStarted and the game stays open.
    session.NewGame(kMinute);
    EXPECT_EQ(session.OfferDraw(Side::Player1), Refusal::TurnNotStarted);
    EXPECT_EQ(session.Concede(Side::Player1), Refusal::TurnNotStarted);
    EXPECT_FALSE(session.IsOver());
}

TEST(MatchDrawTest, AnUnansweredOfferRunsOut) {
    Match match(ChessMatchPolicy::Host());
    ASSERT_EQ(match.session.OfferDraw(Side::Player2), Refusal::None);
    // An offer is already expired when exactly DRAW_OFFER_MS has passed. An answer that comes
    // after that finds no offer, so a late acceptance cannot draw the game.
    match.clock.Advance(ChessMatchPolicy::DRAW_OFFER_MS);
    match.session.Tick();
    EXPECT_EQ(match.session.GetDrawOfferSide(), Side::None);
    EXPECT_EQ(match.Count(EventType::DrawOfferClosed), 1);
    EXPECT_EQ(match.session.AnswerDraw(Side::Player1, true), Refusal::NoDrawOffer);
    EXPECT_FALSE(match.session.IsOver());
}

// Counting and the advantaged draw.

TEST(MatchCountTest, APieceCountStartsAndReachesItsLimit) {
    // A lone King against King and two Rooks: limit 8, start number 5.
    Match match(ChessMatchPolicy::OneDevice(), "7k/8/8/8/8/8/8/RR1K4 b");
    int32_t limit = 0;
    int32_t number = 0;
    // GetAllowedCount asks without starting anything: it returns the kind of count open to the
    // side to move and fills in the limit and the starting number.
    EXPECT_EQ(match.session.GetAllowedCount(limit, number), CountingType::Piece);
    ASSERT_EQ(match.session.StartCount(Side::Player2), Refusal::None);
    EXPECT_EQ(match.events.back()._type, EventType::CountStarted);
    EXPECT_EQ(match.events.back()._countingType, CountingType::Piece);
    EXPECT_EQ(match.Data()._countingCount, 8);
    EXPECT_EQ(match.Data()._countingNum, 5);
    EXPECT_EQ(match.Data()._board._histActionDatas.back()->_type, ChessActionType::Counting);
    // A count that is already running cannot be started again, which would otherwise reset its
    // number.
    EXPECT_EQ(match.session.StartCount(Side::Player2), Refusal::NoCountAllowed);

    // The number rises with the stronger side's moves and not with the lone King's. Player1 has
    // moved three times in these seven moves, so it goes from 5 to 8. Reaching the limit of 8 does
    // not end the game; passing it does, so the next Player1 move brings 9 and the draw.
    match.PlayAll({"h8g8", "d1e1", "g8h8", "e1d1", "h8g8", "d1e1", "g8h8"});
    EXPECT_EQ(match.Data()._countingNum, 8);
    EXPECT_FALSE(match.session.IsOver());
    ASSERT_EQ(match.Play("e1d1"), Refusal::None);  // the stronger side's fourth move
    EXPECT_EQ(match.Data()._countingNum, 9);
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::HonorDrawReach);
    EXPECT_EQ(match.Count(EventType::GameEnded), 1);
}

TEST(MatchCountTest, OnlyTheSideNotCountingDeclaresTheAdvantagedDraw) {
    Match match(ChessMatchPolicy::OneDevice(), "7k/8/8/8/8/8/8/R2K4 b");
    EXPECT_EQ(match.session.DeclareAdvantagedDraw(Side::Player2), Refusal::NotAdvantaged);  // no count yet
    ASSERT_EQ(match.session.StartCount(Side::Player2), Refusal::None);
    EXPECT_EQ(match.session.DeclareAdvantagedDraw(Side::Player2), Refusal::NotAdvantaged);  // its own count
    // The count belongs to Player2, so the turn has to pass to Player1 before the side not
    // counting can declare the draw.
    ASSERT_EQ(match.Play("h8g8"), Refusal::None);
    ASSERT_EQ(match.session.DeclareAdvantagedDraw(Side::Player1), Refusal::None);
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::AdvPlayerDraw);
    EXPECT_EQ(match.Data()._winPlaySide, Side::None);
}

// Requests that are refused change nothing.

TEST(MatchRefusalTest, RefusedRequestsReturnTheirReasonAndChangeNothing) {
    Match device(ChessMatchPolicy::OneDevice());
    Match computer(ChessMatchPolicy::AgainstComputer(Side::Player1), kP2ToMove);
    Match host(ChessMatchPolicy::Host());
    // Opened and refused here so that Player1 is in its cooldown on the host for the case further
    // down. The clock does not move afterwards, so the cooldown is still running when that case
    // comes up.
    ASSERT_EQ(host.session.OfferDraw(Side::Player1), Refusal::None);
    ASSERT_EQ(host.session.AnswerDraw(Side::Player2, false), Refusal::None);
    struct Case {
        const char* what;
        // A reference, so several cases share one match. That works because a refused request must
        // change nothing; a case that did change something would also disturb those after it.
        Match& match;
        std::function<Refusal(ChessMatchSession&)> request;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a move by the side not to move", host, [](auto& s) { return s.Move(Side::Player2, 21, 4, 4); },
         Refusal::NotYourTurn},
        {"the person moving for the computer", computer,
         [](auto& s) { return s.Move(Side::Player1, 21, 4, 4); }, Refusal::NotYourTurn},
        {"a move that is not legal", device, [](auto& s) { return s.Move(Side::Player1, 5, 4, 4); },
         Refusal::IllegalMove},
        {"a move of an unknown piece", device, [](auto& s) { return s.Move(Side::Player1, 99, 0, 0); },
         Refusal::IllegalMove},
        {"a take-back with nothing to take back", device, [](auto& s) { return s.TakeBack(Side::Player1); },
         Refusal::NothingToTakeBack},
        {"a take-back before the person moved", computer, [](auto& s) { return s.TakeBack(Side::Player1); },
         Refusal::NothingToTakeBack},
        {"a take-back on the host", host, [](auto& s) { return s.TakeBack(Side::Player1); },
         Refusal::NotAllowedHere},
        {"an offer during its cooldown", host, [](auto& s) { return s.OfferDraw(Side::Player1); },
         Refusal::DrawOfferCooldown},
        {"a count that may not start", device, [](auto& s) { return s.StartCount(Side::Player1); },
         Refusal::NoCountAllowed},
        {"the computer declaring a draw", computer,
         [](auto& s) { return s.DeclareAdvantagedDraw(Side::Player2); }, Refusal::NotAPlayer},
        {"the computer's turn played for the person", device,
         [](auto& s) {
             // A random source that returns its lower bound makes the computer predictable. The
             // request is refused in any case, because on one device no side belongs to the
             // computer.
             ThaiChessAI ai([](int32_t low, int32_t) { return low; });
             ai.Init(s.GetCtrl());
             return s.PlayComputerTurn(ai);
         },
         Refusal::NotYourTurn},
    };
    // The dump and the number of events are taken anew for each case, so a failure points at the
    // request that caused it. A refusal must also raise no event, or listeners would react to
    // something that did not happen.
    for (const Case& c : cases) {
        const std::string before = c.match.Dump();
        const size_t events = c.match.events.size();
        EXPECT_EQ(c.request(c.match.session), c.refusal) << c.what;
        EXPECT_TRUE(c.match.Dump() == before) << c.what;
        EXPECT_EQ(c.match.events.size(), events) << c.what;
    }
}

TEST(MatchRefusalTest, BetweenTurnsOnlyTheNextTurnStartIsAccepted) {
    Match match(ChessMatchPolicy::OneDevice(), "7k/8/8/8/8/8/8/R2K4 b");
    const uint32_t king = match.session.GetCtrl()._board.GetChessDataOnBoard(7, 7)->_id;
    // Calls Move directly, because Match::Play would start the next turn at once and hide the
    // state between turns that is tested here.
    ASSERT_EQ(match.session.Move(Side::Player2, king, 6, 7), Refusal::None);
    EXPECT_FALSE(match.session.IsTurnStarted());
    EXPECT_EQ(match.session.StartCount(Side::Player1), Refusal::TurnNotStarted);
    const uint32_t rook = match.session.GetCtrl()._board.GetChessDataOnBoard(0, 0)->_id;
    // This is the very move accepted two lines further on, after StartTurn, so the refusal comes
    // from the turn not having started and not from the move.
    EXPECT_EQ(match.session.Move(Side::Player1, rook, 0, 1), Refusal::TurnNotStarted);
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_EQ(match.session.Move(Side::Player1, rook, 0, 1), Refusal::None);
}

// Take-back.

struct TakeBackCase {
    // One turn to undo, shared by the take-back and the redo tests. The moves are views and the
    // position is a C string read up to its terminating zero, so they must refer to text that
    // outlives the test run, as string literals do.
    const char* name;
    const char* fen;
    // Played first and not taken back; these moves bring about the position in which the tested
    // turn is played.
    std::vector<std::string_view> before;
    // The turn taken back: a count started first when `isCountStart`.
    bool isCountStart;
    std::string_view move;
};

class MatchTakeBackTest : public ::testing::TestWithParam<TakeBackCase> {};

TEST_P(MatchTakeBackTest, RestoresTheTurnExactly) {
    const TakeBackCase& c = GetParam();
    Match match(ChessMatchPolicy::OneDevice(), c.fen);
    match.PlayAll(c.before);
    // Needed because a failed ASSERT inside PlayAll returns only to here; without this check the
    // test would go on from the wrong position.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string before = match.Dump();
    if (c.isCountStart) {
        ASSERT_EQ(match.session.StartCount(match.session.GetTurnPlaySide()), Refusal::None);
    }
    ASSERT_EQ(match.Play(c.move), Refusal::None);
    // One TakeBack undoes the whole turn, the count start together with the move, and the event
    // reports it as a single turn.
    ASSERT_EQ(match.session.TakeBack(Side::None), Refusal::None);
    EXPECT_EQ(match.events.back()._type, EventType::TakenBack);
    EXPECT_EQ(match.events.back()._count, 1);
    // The first dump was taken with a turn running, while a take-back leaves the turn not started.
    // The turn has to be started again before the two can be equal.
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_TRUE(match.Dump() == before);
}

// Each case asks for something different to be restored: a captured piece, the pawn that moves to
// e6, and the state before a count of either kind. In the promotion case the Kings step away and
// back first, so there is earlier history that must survive. The Knight on g8 is what makes the
// last count a Board count rather than a Piece count.
INSTANTIATE_TEST_SUITE_P(
    Moves, MatchTakeBackTest,
    ::testing::Values(
        TakeBackCase{"Capture", ThaiChessFen::START_FEN.data(), {"e3e4", "d6d5"}, false, "e4d5"},
        TakeBackCase{"Promotion", "4k3/8/8/4P3/8/8/8/K7 w", {"a1a2", "e8d8", "a2a1", "d8e8"}, false, "e5e6"},
        TakeBackCase{"PieceCountStart", "7k/8/8/8/8/8/8/R2K4 b", {}, true, "h8g8"},
        TakeBackCase{"BoardCountStart", "6nk/8/8/8/8/8/8/R3K3 b", {}, true, "g8f6"}),
    [](const ::testing::TestParamInfo<TakeBackCase>& info) { return std::string(info.param.name); });

TEST(MatchTakeBackTest, APieceCountThatReplacedABoardCountGivesItBack) {
    Match match(ChessMatchPolicy::OneDevice(), "6nk/8/8/8/8/8/8/R3K3 b");
    ASSERT_EQ(match.session.StartCount(Side::Player2), Refusal::None);
    match.PlayAll({"h8h7", "a1a8", "h7h6", "a8g8"});  // the rook takes the knight
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(match.Data()._countingType, CountingType::Board);
    const std::string before = match.Dump();
    // A second count is accepted here although one is running, because the loss of the Knight
    // leaves a lone King and opens a Piece count, which replaces the Board count.
    ASSERT_EQ(match.session.StartCount(Side::Player2), Refusal::None);
    ASSERT_EQ(match.Data()._countingType, CountingType::Piece);
    ASSERT_EQ(match.Play("h6h5"), Refusal::None);
    ASSERT_EQ(match.session.TakeBack(Side::None), Refusal::None);
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_EQ(match.Data()._countingType, CountingType::Board);
    // The number stood at 3 after the rook's two moves. Undoing the replacement must bring back
    // that running number, not a Board count begun afresh.
    EXPECT_EQ(match.Data()._countingNum, 3);
    EXPECT_TRUE(match.Dump() == before);
}

TEST(MatchTakeBackTest, AgainstTheComputerItReturnsToThePersonsTurn) {
    Match match(ChessMatchPolicy::AgainstComputer(Side::Player1));
    const std::string start = match.Dump();
    match.PlayAll({"e3e4", "d6d5"});
    ASSERT_EQ(match.session.TakeBack(Side::Player1), Refusal::None);
    // It is the person's turn again, so undoing just the computer's d6d5 would leave the computer
    // to move. Both moves are undone, and the event says 2.
    EXPECT_EQ(match.events.back()._count, 2);
    EXPECT_EQ(match.session.GetTurnPlaySide(), Side::Player1);
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_TRUE(match.Dump() == start);
    EXPECT_EQ(match.session.TakeBack(Side::Player2), Refusal::NotAPlayer);
}

// Random turns on one device, each taken back and compared with the state
// before it, then played again: the session's take-back of a turn (its count
// start included) restores exactly.
TEST(MatchTakeBackTest, RandomTurnsTakenBackRestoreTheExactState) {
    ThaiChessRandom random(11);
    int32_t turns = 0;
    int32_t countTurns = 0;
    // The limit is checked between games only, so the last game may carry the total a little past
    // 1500. Even games use the full setup; odd ones have no pawns, so the series also covers
    // sparser positions.
    for (int32_t game = 0; turns < 1500; ++game) {
        Match match(ChessMatchPolicy::OneDevice(), game % 2 ? "rnsmksnr/8/8/8/8/8/8/RNSKMSNR w" : kP1ToMove,
                    10 * kMinute);
        for (int32_t ply = 0; ply < 120 && !match.session.IsOver(); ++ply, ++turns) {
            const std::string before = match.Dump();
            int32_t limit = 0;
            int32_t number = 0;
            // The random number is drawn only when a count is allowed. Range must leave out its
            // upper bound, since the same call picks an index from the move list below, so 0 is
            // one of three possible values here.
            const bool isCount =
                match.session.GetAllowedCount(limit, number) != CountingType::None && random.Range(0, 3) == 0;
            const auto& moves = match.session.GetCtrl()._movableDatas;
            // Copied out of the session's own list, so the same move can be played twice whatever
            // happens to that list in between. The copy still refers to its piece, whose id is
            // read again on the second play.
            const ChessMoveData move =
                moves[static_cast<size_t>(random.Range(0, static_cast<int32_t>(moves.size())))];
            // A lambda without a return value, as ASSERT requires; a failure leaves only the
            // lambda, hence the HasFatalFailure checks after the calls. The count start comes
            // before the move because both belong to one turn. StartTurn goes unchecked since the
            // move may have ended the game.
            auto playTurn = [&]() {
                if (isCount) {
                    ASSERT_EQ(match.session.StartCount(Side::None), Refusal::None);
                }
                ASSERT_EQ(match.session.Move(Side::None, move._chessData->_id, move._toX, move._toY),
                          Refusal::None);
                match.session.StartTurn();
            };
            playTurn();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ASSERT_EQ(match.session.TakeBack(Side::None), Refusal::None);
            ASSERT_TRUE(match.session.StartTurn());
            ASSERT_TRUE(match.Dump() == before) << "game " << game << " ply " << ply;
            // Played again for good, so the game advances from a state that has been through a
            // take-back; damage the dump does not show could still surface in later turns.
            playTurn();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            countTurns += isCount;
        }
    }
    EXPECT_GT(countTurns, 3);  // the series went through count starts
}

TEST(MatchTakeBackTest, ReopensAFinishedGame) {
    Match match(ChessMatchPolicy::OneDevice(), "6k1/R7/8/8/8/8/8/1R2K3 b");
    // The rook on a7 holds the seventh rank, so the other rook's move to b8 mates the King on h8.
    match.PlayAll({"g8h8", "b1b8"});
    ASSERT_EQ(match.Data()._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(match.Count(EventType::GameEnded), 1);
    ASSERT_EQ(match.session.TakeBack(Side::None), Refusal::None);
    // Taking back the mating move clears the result as well, and the same move can then be played
    // and end the game again.
    EXPECT_FALSE(match.session.IsOver());
    ASSERT_TRUE(match.session.StartTurn());
    ASSERT_EQ(match.Play("b1b8"), Refusal::None);
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::Checkmate);
    EXPECT_EQ(match.Count(EventType::GameEnded), 2);  // once for each time the game ended
}

// Redo: what a take-back undid is done again, newest first.

class MatchRedoTest : public ::testing::TestWithParam<TakeBackCase> {};

TEST_P(MatchRedoTest, ReplaysTheTurnTakenBack) {
    const TakeBackCase& c = GetParam();
    Match match(ChessMatchPolicy::OneDevice(), c.fen);
    match.PlayAll(c.before);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    if (c.isCountStart) {
        ASSERT_EQ(match.session.StartCount(match.session.GetTurnPlaySide()), Refusal::None);
    }
    ASSERT_EQ(match.Play(c.move), Refusal::None);
    const std::string after = match.Dump();
    ASSERT_EQ(match.session.TakeBack(Side::None), Refusal::None);
    ASSERT_TRUE(match.session.StartTurn());
    // One take-back leaves two entries when the turn began with a count: the count start and the
    // move are redone one at a time, the count first.
    ASSERT_EQ(match.session.GetRedoCount(), c.isCountStart ? 2u : 1u);
    if (c.isCountStart) {
        ASSERT_EQ(match.session.Redo(Side::None), Refusal::None);
        EXPECT_EQ(match.events.back()._type, EventType::CountStarted);
        EXPECT_TRUE(match.Data().IsCounting());
    }
    // After the count start is redone the same turn is still running, so the move follows without
    // another StartTurn. After the move is redone a new turn has to be started, as after any move.
    ASSERT_EQ(match.session.Redo(Side::None), Refusal::None);
    EXPECT_EQ(match.events.back()._type, EventType::MovePlayed);
    EXPECT_EQ(match.session.GetRedoCount(), 0u);
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_TRUE(match.Dump() == after);
    EXPECT_EQ(match.session.Redo(Side::None), Refusal::NothingToRedo);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MatchRedoTest,
    ::testing::Values(
        TakeBackCase{"Capture", ThaiChessFen::START_FEN.data(), {"e3e4", "d6d5"}, false, "e4d5"},
        TakeBackCase{"Promotion", "4k3/8/8/4P3/8/8/8/K7 w", {"a1a2", "e8d8", "a2a1", "d8e8"}, false, "e5e6"},
        TakeBackCase{"PieceCountStart", "7k/8/8/8/8/8/8/R2K4 b", {}, true, "h8g8"},
        TakeBackCase{"BoardCountStart", "6nk/8/8/8/8/8/8/R3K3 b", {}, true, "g8f6"}),
    [](const ::testing::TestParamInfo<TakeBackCase>& info) { return std::string(info.param.name); });

TEST(MatchRedoTest, AgainstTheComputerThePersonsMoveComesBackFirstThenTheComputers) {
    Match match(ChessMatchPolicy::AgainstComputer(Side::Player1));
    match.PlayAll({"e3e4", "d6d5"});
    const std::string after = match.Dump();
    ASSERT_EQ(match.session.TakeBack(Side::Player1), Refusal::None);
    ASSERT_TRUE(match.session.StartTurn());
    // The single take-back undid two moves, but Redo brings back one per call. After the person's
    // e3e4 it is the computer's turn with one entry left, and the second redo is asked for on
    // Player2's behalf.
    ASSERT_EQ(match.session.Redo(Side::Player1), Refusal::None);
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_EQ(match.session.GetTurnPlaySide(), Side::Player2);
    EXPECT_EQ(match.session.GetRedoCount(), 1u);
    ASSERT_EQ(match.session.Redo(Side::Player2), Refusal::None);
    ASSERT_TRUE(match.session.StartTurn());
    EXPECT_TRUE(match.Dump() == after);
}

TEST(MatchRedoTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        ChessMatchPolicy policy;
        // Brings a fresh match into the state to be tested. It runs before the dump and the event
        // count are taken, so its own changes are not held against the request.
        std::function<void(Match&)> setUp;
        Refusal refusal;
        size_t redoLeft;
    };
    // Leaves the turn not started, which one case below relies on. A case that wants to play on
    // has to call StartTurn itself.
    auto takeBackOne = [](Match& m) {
        m.PlayAll({"e3e4"});
        ASSERT_EQ(m.session.TakeBack(Side::None), Refusal::None);
    };
    const Case cases[] = {
        {"nothing taken back", ChessMatchPolicy::OneDevice(), [](Match&) {}, Refusal::NothingToRedo, 0},
        {"another move forgets the list", ChessMatchPolicy::OneDevice(),
         [&](Match& m) {
             takeBackOne(m);
             m.session.StartTurn();
             m.PlayAll({"d3d4"});
         },
         Refusal::NothingToRedo, 0},
        {"before the turn starts", ChessMatchPolicy::OneDevice(), takeBackOne, Refusal::TurnNotStarted, 1},
        {"on the host", ChessMatchPolicy::Host(), [](Match&) {}, Refusal::NotAllowedHere, 0},
        {"a count that no longer fits", ChessMatchPolicy::OneDevice(),
         [](Match& m) {
             // Puts a Piece count straight onto the redo list in the start position, where no
             // count may start. Redo has to check that the entry fits the current position; it
             // refuses, and the entry stays on the list, so one is left.
             m.session.GetCtrl()._data._board._redoActionDatas.push_back(std::make_shared<ChessActionData>(
                 ChessActionType::Counting, 0, std::make_shared<ChessCountingData>(CountingType::Piece)));
         },
         Refusal::NothingToRedo, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match match(c.policy);
        c.setUp(match);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const std::string before = match.Dump();
        const size_t events = match.events.size();
        EXPECT_EQ(match.session.Redo(Side::Player1), c.refusal);
        EXPECT_EQ(match.session.GetRedoCount(), c.redoLeft);
        EXPECT_TRUE(match.Dump() == before);
        EXPECT_EQ(match.events.size(), events);
    }
}

// The end.

TEST(MatchEndTest, IsRecordedOnce) {
    Match match(ChessMatchPolicy::Host());
    // Player2 concedes, so Player1 wins. Everything after this tries to replace that result: the
    // other side conceding, a declared leave and ten minutes on the clock. None of it may change
    // the winner or raise a second GameEnded.
    ASSERT_EQ(match.session.Concede(Side::Player2), Refusal::None);
    EXPECT_EQ(match.session.Concede(Side::Player1), Refusal::GameOver);
    EXPECT_EQ(match.session.DeclareEnd(ThaiChessEnd::Leave, Side::Player2), Refusal::GameOver);
    match.clock.Advance(10 * kMinute);
    match.session.Tick();
    EXPECT_FALSE(match.session.StartTurn());
    EXPECT_EQ(match.Count(EventType::GameEnded), 1);
    EXPECT_EQ(match.Data()._end, ThaiChessEnd::Concede);
    EXPECT_EQ(match.Data()._winPlaySide, Side::Player1);
}

TEST(MatchEndTest, AGameLoadedEndedIsNotEndedAgain) {
    Match finished(ChessMatchPolicy::OneDevice(), "6k1/R7/8/8/8/8/8/1R2K3 b");
    finished.PlayAll({"g8h8", "b1b8"});
    ChessManualClock clock;
    ChessMatchSession session(ChessMatchPolicy::OneDevice(), clock);
    int32_t ends = 0;
    // Added before the load, so an end reported while loading would be counted too.
    session.AddListener(
        [&ends](const ChessMatchEvent& event) { ends += event._type == EventType::GameEnded; });
    std::string reason;
    // The saved game already contains the mate. Loading it must restore the finished state without
    // announcing the end again, as listeners would otherwise handle the same result twice.
    ASSERT_TRUE(session.LoadGame(finished.session.GetCtrl().Save(), reason)) << reason;
    EXPECT_TRUE(session.IsOver());
    EXPECT_FALSE(session.StartTurn());
    EXPECT_EQ(session.Concede(Side::Player1), Refusal::GameOver);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(session.GetCtrl()._data._end, ThaiChessEnd::Checkmate);
}

TEST(MatchComputerTest, TheComputerStartsTheCountItMayStartBeforeMoving) {
    Match match(ChessMatchPolicy::AgainstComputer(Side::Player1), "7k/8/8/8/8/8/8/R2K4 b");
    ThaiChessRandom random(3);
    // The computer takes its random numbers from the seeded generator, so the test makes the same
    // choices on each run.
    ThaiChessAI ai([&random](int32_t low, int32_t high) { return random.Range(low, high); });
    ai.Init(match.session.GetCtrl());
    ASSERT_TRUE(match.session.IsComputerTurn());
    ASSERT_EQ(match.session.PlayComputerTurn(ai), Refusal::None);
    // The log already holds the TurnStarted event of the first turn, and the computer's turn must
    // add a count start and a move. This check also keeps the index below within the log.
    ASSERT_GE(match.events.size(), 3u);
    EXPECT_EQ(match.events[match.events.size() - 2]._type, EventType::CountStarted);
    // PlayComputerTurn leaves the next turn to its caller, so the move is the latest event and no
    // TurnStarted follows it, although Player1 is already the side to move.
    EXPECT_EQ(match.events.back()._type, EventType::MovePlayed);
    EXPECT_EQ(match.Data()._countingType, CountingType::Piece);
    EXPECT_EQ(match.session.GetTurnPlaySide(), Side::Player1);
}

}  // namespace
