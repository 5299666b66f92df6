#pragma once

#include <cstdint>

#include "platform/engine/object/Component.h"
#include "platform/engine/time/Routine.h"
#include "rules/ThaiChessAI.h"

class PlayScene;

// The computer's hands: it picks its move, selects the piece as a person
// would, waits a moment and moves it through the scene's own path. The
// delayed move belongs to this component: it ends with it (the scene is
// left) or when the scene cancels it (the game ended), and before it moves
// it checks that the same game, side and move count still hold.
class ChessAIBody : public platform::Component {
public:
    static constexpr float kMoveDelaySeconds = 0.3f;

    void Init(PlayScene& playScene, ThaiChessCtrl& chessCtrl);
    // Starts the delayed move and returns at once.
    void MoveChess();
    void Cancel();
    bool IsMoving() const { return _isMoving; }
    const ThaiChessAI& GetAI() const { return _ai; }

private:
    platform::Routine MoveRoutine(uint64_t gameSerial, ThaiChessPlaySide side, size_t moveCount,
                                  uint32_t chessId, int32_t toX, int32_t toY);

    PlayScene* _playScene = nullptr;
    ThaiChessAI _ai;
    bool _isMoving = false;
};
