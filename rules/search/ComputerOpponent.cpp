/*
 * Picks a move for a rules controller by searching a copy of its position under a fixed node
 * budget. ChooseMove converts the game to a Position, runs the searcher, then translates the
 * result back into the controller's own move list.
 */
#include "rules/search/ComputerOpponent.h"

#include <atomic>
#include <string>

#include "rules/ChessData.h"
#include "rules/search/SearchPlayer.h"
#include "rules/search/Searcher.h"

namespace search {

ComputerOpponent::ComputerOpponent(int level, uint64_t seed)
    : _level(SettingsOfLevel(level)), _random(seed), _searcher(std::make_unique<Searcher>(4)) {}

// Defined here because unique_ptr needs the complete Searcher type to delete it.
ComputerOpponent::~ComputerOpponent() = default;

const ChessMoveData* ComputerOpponent::ChooseMove(const ThaiChessCtrl& ctrl) {
    if (ctrl._movableDatas.empty()) return nullptr;
    Position position;
    std::string error;
    if (!position.SetFromGame(ctrl._data, error)) return nullptr;

    SearchLimits limits;
    limits.nodes = kNodeBudget;
    SearchSettings settings = SearchPlayer::SettingsFor(_level, limits, position.SideToMove());
    static const std::atomic<bool> kNeverStopped{false};
    const SearchOutcome outcome = _searcher->Run(
        position, settings, kNeverStopped, [](const SearchInfo&) {}, _random);
    if (outcome.best.IsNone()) return nullptr;
    const Square from = outcome.best.From();
    const Square to = outcome.best.To();
    // Matching is by squares alone. The returned pointer refers into the controller's list, so it
    // lasts only until that list changes.
    for (const ChessMoveData& moveData : ctrl._movableDatas) {
        if (moveData._chessData->_x == FileOf(from) && moveData._chessData->_y == RankOf(from) &&
            moveData._toX == FileOf(to) && moveData._toY == RankOf(to))
            return &moveData;
    }
    return nullptr;
}

}  // namespace search
