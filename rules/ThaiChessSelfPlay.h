#pragma once

#include <cstdint>

#include "rules/ThaiChessEnums.h"
#include "rules/ThaiChessRandom.h"

// Plays whole games computer against computer through a match session, the
// side to move starting a draw count whenever the computer's rules say so.
// All games of one object draw from one seeded source, so a seed fixes the
// whole series.
class ThaiChessSelfPlay {
public:
    struct Result {
        // None with `_isFinished` false when the move limit was reached;
        // Error when the controller refused a turn start or a move.
        ThaiChessEnd _end = ThaiChessEnd::None;
        ThaiChessPlaySide _winPlaySide = ThaiChessPlaySide::None;
        int32_t _moveCount = 0;
        bool _isFinished = false;
    };

    ThaiChessSelfPlay(uint64_t seed, int32_t maxMoves) : _random(seed), _maxMoves(maxMoves) {}

    Result PlayGame();

private:
    ThaiChessRandom _random;
    int32_t _maxMoves;
};
