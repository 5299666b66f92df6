#pragma once

#include <cstdint>

#include "rules/ChessMoveData.h"
#include "rules/ThaiChessEnums.h"

// One change of a match, raised by the session after the change is made.
struct ChessMatchEvent {
    enum class Type {
        // `_side` is to move; its clock runs (a timed match).
        TurnStarted,
        // `_side` played `_move`; the turn has passed, the next one is not started.
        MovePlayed,
        // `_side` started a count of `_countingType`.
        CountStarted,
        // `_side` offered a draw, open until `_timeMs` (the session's clock).
        DrawOffered,
        // The open offer of `_side` was refused, withdrawn or ran out.
        DrawOfferClosed,
        // `_count` moves were taken back; `_side` is to move once its turn starts.
        TakenBack,
        // The game ended with `_end`; `_side` is the winner (None for a draw).
        // Raised once per game.
        GameEnded,
    };

    Type _type = Type::TurnStarted;
    ThaiChessPlaySide _side = ThaiChessPlaySide::None;
    // MovePlayed only; valid during the call.
    const ChessMoveData* _move = nullptr;
    CountingType _countingType = CountingType::None;
    ThaiChessEnd _end = ThaiChessEnd::None;
    int64_t _timeMs = 0;
    int32_t _count = 0;
};
