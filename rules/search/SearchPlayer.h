#pragma once

#include "rules/ThaiChessRandom.h"
#include "rules/search/Levels.h"
#include "rules/search/Player.h"
#include "rules/search/Searcher.h"

namespace search {

// Levels 2 to 8: the search under the level's depth and randomness and the
// request's limits (the smaller of each). The search's tables are kept from
// move to move of one game.
class SearchPlayer : public Player {
public:
    SearchPlayer(const LevelSettings& level, ThaiChessRandom random) : _level(level), _random(random) {}

    SearchResult Think(const SearchRequest& request) override;

    // The settings one request gets at this level.
    static SearchSettings SettingsFor(const LevelSettings& level, const SearchLimits& limits,
                                      Color sideToMove);

private:
    LevelSettings _level;
    ThaiChessRandom _random;
    Searcher _searcher;
};

}  // namespace search
