/*
 * Plays one game in a fresh session, alternating turn starts and computer moves until the session
 * is over, the move limit is reached or a step is refused.
 */
#include "rules/ThaiChessSelfPlay.h"

#include "rules/ThaiChessAI.h"
#include "rules/match/ChessMatchSession.h"

ThaiChessSelfPlay::Result ThaiChessSelfPlay::PlayGame() {
    // No clock: the games are decided on the board alone.
    const ChessManualClock clock;
    ChessMatchSession session(ChessMatchPolicy::AgainstComputer(ThaiChessPlaySide::None), clock);
    session.NewGame(0, false);
    ThaiChessAI ai([this](int32_t minInclusive, int32_t maxExclusive) {
        return _random.Range(minInclusive, maxExclusive);
    });
    ai.Init(session.GetCtrl());

    Result result;
    // Keeps the move count reached before the failure.
    auto fail = [&result]() {
        result._end = ThaiChessEnd::Error;
        result._isFinished = true;
        return result;
    };
    while (true) {
        if (!session.StartTurn()) return fail();
        if (session.IsOver()) {
            result._end = session.GetCtrl()._data._end;
            result._winPlaySide = session.GetCtrl()._data._winPlaySide;
            result._isFinished = true;
            return result;
        }
        // Tested after the end test, so a game decided by the last allowed move still counts as
        // finished.
        if (result._moveCount >= _maxMoves) return result;
        if (session.PlayComputerTurn(ai) != ChessMatchRefusal::None) return fail();
        ++result._moveCount;
    }
}
