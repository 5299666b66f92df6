#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rules/search/RulesGame.h"
#include "rules/search/SearchLimits.h"

namespace search {

// One line of progress, reported while a player thinks.
struct SearchInfo {
    int depth = 0;
    int scoreCentipawns = 0;  // from the side to move's view
    // Moves to mate when the score is a mate: positive when the side to
    // move mates, negative when it is mated; 0 for a score in centipawns.
    int mateIn = 0;
    uint64_t nodes = 0;
    int64_t timeMs = 0;
    std::vector<Move> pv;
};

struct SearchResult {
    Move best;    // none only when the side to move has no legal move
    Move ponder;  // may be none
};

// What a player thinks about: the game, the limits, a stop flag raised from
// another thread, and where to report progress.
struct SearchRequest {
    RulesGame& game;
    SearchLimits limits;
    const std::atomic<bool>& stop;
    std::function<void(const SearchInfo&)> report;
};

// A computer player of one level. Think runs on the search thread and
// returns as soon as it has a move or the stop flag is raised.
class Player {
public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 8;

    virtual ~Player() = default;
    virtual SearchResult Think(const SearchRequest& request) = 0;

    // The player of a level (clamped to the known levels). Seed 0 draws the
    // seed from the operating system; any other seed fixes every choice.
    static std::unique_ptr<Player> ForLevel(int level, uint64_t seed);
};

// Material of the position from the side to move's view, in centipawns.
int MaterialScore(const Position& position);

}  // namespace search
