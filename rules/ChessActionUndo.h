#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/ChessActionData.h"
#include "rules/ChessGameData.h"
#include "rules/ChessPatternData.h"
#include "rules/ThaiChessEnums.h"

// What one action of the history changed beyond the pieces themselves (the
// move record holds the squares, the captured piece and the promotion), kept
// so that taking the action back restores exactly the state before it.
struct ChessActionUndo {
    // The history entry this belongs to; held so that its address cannot be
    // reused by another entry while the record lives.
    std::shared_ptr<const ChessActionData> _actionData;
    ChessCountingState _counting;
    // Moves only: both sides' check flags before the move (the next turn
    // start sets the other side's).
    bool _p1KingCheck = false;
    bool _p2KingCheck = false;
    // Moves only: the current repetition record before the move, the record
    // the move created or counted, and the window a capture or promotion
    // emptied (its records keep their addresses, so pointers to them stay good).
    ChessPatternData* _prevPatternData = nullptr;
    ChessPatternData* _patternData = nullptr;
    std::vector<std::unique_ptr<ChessPatternData>> _closedPatternDatas;
};
