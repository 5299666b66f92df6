#pragma once

#include <cstdint>
#include <memory>

#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessRandom.h"
#include "rules/search/Levels.h"

namespace search {

class Searcher;

// The computer opponent of a game kept by a rules controller, at a level
// from 2 to 8 (level 1 is ThaiChessAI itself). It searches the controller's
// position (the count already started; repetitions are seen from this
// position on) within the level's depth and a node budget, so the move comes
// in a bounded time on the caller's own thread.
class ComputerOpponent {
public:
    // About a tenth of a second of search on a desktop machine.
    static constexpr uint64_t kNodeBudget = 150000;

    ComputerOpponent(int level, uint64_t seed);
    ~ComputerOpponent();
    ComputerOpponent(const ComputerOpponent&) = delete;
    ComputerOpponent& operator=(const ComputerOpponent&) = delete;

    // One of the controller's legal moves of the side to move (its turn
    // started), or null when it has none or the position cannot be read.
    const ChessMoveData* ChooseMove(const ThaiChessCtrl& ctrl);

private:
    const LevelSettings& _level;
    ThaiChessRandom _random;
    std::unique_ptr<Searcher> _searcher;
};

}  // namespace search
