/*
 * Merges a level's settings with the limits of a request and runs the searcher, which persists
 * between calls together with the random source, on the game's fast position.
 */
#include "rules/search/SearchPlayer.h"

#include <algorithm>

namespace search {

SearchSettings SearchPlayer::SettingsFor(const LevelSettings& level, const SearchLimits& limits,
                                         Color sideToMove) {
    SearchSettings settings;
    settings.noiseCentipawns = level.noiseCentipawns;
    settings.maxDepth = level.maxDepth;
    // A depth of 0 means no cap on either side: level 4 with "depth 10" searches to 4, an uncapped
    // level to 10.
    if (limits.depth > 0)
        settings.maxDepth = settings.maxDepth > 0 ? std::min(settings.maxDepth, limits.depth) : limits.depth;
    settings.maxNodes = limits.nodes;
    if (!limits.infinite) {
        settings.timeMs = MoveTimeBudgetMs(limits, sideToMove);
        // A bare "go" would otherwise have nothing to stop it but the level's depth.
        const bool unlimited = settings.timeMs == 0 && limits.depth == 0 && limits.nodes == 0;
        if (unlimited) settings.timeMs = level.defaultMoveTimeMs;
    }
    return settings;
}

SearchResult SearchPlayer::Think(const SearchRequest& request) {
    const Position& position = request.game.FastPosition();
    const SearchSettings settings = SettingsFor(_level, request.limits, position.SideToMove());
    const SearchOutcome outcome = _searcher.Run(position, settings, request.stop, request.report, _random);
    return {outcome.best, outcome.ponder};
}

}  // namespace search
