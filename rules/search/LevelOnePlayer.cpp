/*
 * Plays the lowest level by handing the choice to ThaiChessAI and translating its answer for the
 * search interface. Think returns an empty result without reporting when there is no move.
 */
#include "rules/search/LevelOnePlayer.h"

#include <chrono>

#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessNotation.h"

namespace search {

SearchResult LevelOnePlayer::Think(const SearchRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    ThaiChessCtrl& ctrl = request.game.Ctrl();
    ThaiChessAI ai([this](int32_t minInclusive, int32_t maxExclusive) {
        return _random.Range(minInclusive, maxExclusive);
    });
    ai.Init(ctrl);
    const ChessMoveData* moveData = ai.GetAIMoveData();
    if (!moveData) return {};

    std::string text = ThaiChessNotation::MoveDataText(*moveData);
    // The notation text is the bridge between the controller's move type and Move.
    const Move best = request.game.FastPosition().FindLegalMove(text);
    Position after = request.game.FastPosition();
    after.MakeMove(best);

    SearchInfo info;
    info.depth = 1;
    // After the move the opponent is to move, so the sign is turned back to the mover's view.
    info.scoreCentipawns = -MaterialScore(after);
    info.nodes = ctrl._movableDatas.size();
    info.timeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    info.pv.push_back(best);
    request.report(info);
    return {best, Move()};
}

}  // namespace search
