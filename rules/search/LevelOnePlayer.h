#pragma once

#include "rules/ThaiChessRandom.h"
#include "rules/search/Player.h"

namespace search {

// Level 1: the game's own computer opponent, unchanged (one ply: a capture
// of a Rook or a Knight at once, else the last other capture of the list,
// else a random move). It reports one line of depth 1 with the material
// after its move.
class LevelOnePlayer : public Player {
public:
    explicit LevelOnePlayer(ThaiChessRandom random) : _random(random) {}

    SearchResult Think(const SearchRequest& request) override;

private:
    ThaiChessRandom _random;
};

}  // namespace search
