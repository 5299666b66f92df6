/*
 * Plays the computer's move with a short delay. MoveChess takes a move from the AI and starts a
 * routine that selects the piece, waits and then moves it through PlayScene, provided the scene
 * still confirms the turn it was started for.
 */
#include "play/scene/ChessAIBody.h"

#include "framework/log/TeskLog.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessCtrl.h"

using namespace platform;

void ChessAIBody::Init(PlayScene& playScene, ThaiChessCtrl& chessCtrl) {
    _playScene = &playScene;
    _ai.Init(chessCtrl);
}

void ChessAIBody::MoveChess() {
    if (!_playScene || !_ai._chessCtrl) return;
    const ChessMoveData* move = _ai.GetAIMoveData();
    if (!move || !move->_chessData) return;
    const ThaiChessCtrl& ctrl = *_ai._chessCtrl;
    // Drops a move still waiting, so that two routines cannot both play.
    Cancel();
    _isMoving = true;
    // The routine gets ids and numbers, not the move pointer, which may no longer hold after the
    // wait.
    StartRoutine(MoveRoutine(_playScene->GetGameSerial(), ctrl._data._turnPlaySide,
                             _playScene->GetMoveCount(), move->_chessData->_id, move->_toX, move->_toY));
}

void ChessAIBody::Cancel() {
    StopAllRoutines();
    _isMoving = false;
}

Routine ChessAIBody::MoveRoutine(uint64_t gameSerial, ThaiChessPlaySide side, size_t moveCount,
                                 uint32_t chessId, int32_t toX, int32_t toY) {
    _playScene->SelectChess(_playScene->GetChessBody(chessId), true);
    co_await WaitForSeconds{kMoveDelaySeconds};
    // Cleared before the check, so a dropped move does not leave IsMoving true.
    _isMoving = false;
    if (!_playScene->IsComputerMoveStillDue(gameSerial, side, moveCount)) {
        TeskLog::Log(LogLevel::Test, "The computer's move was dropped: its turn had passed");
        co_return;
    }
    _playScene->MoveToMoveTarget(toX, toY, true);
}
