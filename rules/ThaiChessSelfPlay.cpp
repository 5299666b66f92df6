#include "rules/ThaiChessSelfPlay.h"

#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessCtrl.h"

ThaiChessSelfPlay::Result ThaiChessSelfPlay::PlayGame() {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    ctrl.LoadDefault();
    ThaiChessAI ai([this](int32_t minInclusive, int32_t maxExclusive) {
        return _random.Range(minInclusive, maxExclusive);
    });
    ai.Init(ctrl);

    Result result;
    auto fail = [&result]() {
        result._end = ThaiChessEnd::Error;
        result._isFinished = true;
        return result;
    };
    while (true) {
        if (!ctrl.StartTurn()) return fail();
        if (ctrl._data._end != ThaiChessEnd::None) {
            result._end = ctrl._data._end;
            result._winPlaySide = ctrl._data._winPlaySide;
            result._isFinished = true;
            return result;
        }
        if (result._moveCount >= _maxMoves) return result;
        ai.StartDrawCountIfAllowed();
        const ChessMoveData* moveData = ai.GetAIMoveData();
        if (!moveData || !ctrl.MoveChess(*moveData)) return fail();
        ctrl.EndTurn();
        ++result._moveCount;
    }
}
