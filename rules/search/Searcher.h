#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "rules/ThaiChessRandom.h"
#include "rules/search/Player.h"
#include "rules/search/SearchPosition.h"
#include "rules/search/TranspositionTable.h"

namespace search {

inline constexpr int kMaxPly = 96;
inline constexpr int kInfinity = 32000;
inline constexpr int kMateScore = 31000;
// Scores beyond this are mates, counted in plies from the root.
inline constexpr int kMateBound = kMateScore - 2 * kMaxPly;

// How far one search may go. 0 means no limit of that kind; with no limit at
// all it runs until the stop flag is raised.
struct SearchSettings {
    int maxDepth = 0;
    uint64_t maxNodes = 0;
    int64_t timeMs = 0;
    // Randomness at the root for the weaker levels: every root move gets an
    // exact score and the move with the best score plus a random bonus from
    // 0 to this many centipawns is played (a mate is always played).
    int noiseCentipawns = 0;
};

struct SearchOutcome {
    Move best;
    Move ponder;
    int score = 0;  // from the side to move's view
    int depth = 0;  // of the last completed iteration
    uint64_t nodes = 0;
};

// Iterative deepening principal variation search with quiescence on captures
// and promotions, a transposition table, null-move pruning, late-move
// reductions and move ordering by the hash move, captures by value,
// killers and history. It sees the game's draws: repetition, the running
// count passing its limit, bare material, stalemate and the counting side's
// mate, and it starts the counts the game keeper would start. For fixed
// settings without a time limit the result depends only on the position,
// the earlier searches of this object and the random source.
class Searcher {
public:
    explicit Searcher(int hashMegabytes = 16);

    SearchOutcome Run(const Position& root, const SearchSettings& settings, const std::atomic<bool>& stop,
                      const std::function<void(const SearchInfo&)>& report, ThaiChessRandom& random);

    // Forgets earlier searches (a new game).
    void Clear();

private:
    int Search(int depth, int alpha, int beta, int ply, bool allowNull);
    int Quiescence(int alpha, int beta, int ply);
    bool ShouldStop();
    uint64_t TableKey() const;
    void OrderMoves(const MoveList& moves, Move hashMove, int ply,
                    std::array<Move, MoveList::kCapacity>& ordered, int& count, bool capturesOnly) const;
    void UpdatePv(int ply, Move move);
    SearchInfo MakeInfo(int depth, int score) const;

    TranspositionTable _table;
    Position _position;
    SearchSettings _settings;
    const std::atomic<bool>* _stop = nullptr;
    std::chrono::steady_clock::time_point _start;
    uint64_t _nodes = 0;
    bool _aborted = false;
    // The best score among the root moves searched so far in this iteration.
    int _rootScore = 0;

    Move _killers[kMaxPly][2] = {};
    int _history[2][64][64] = {};
    Move _pv[kMaxPly][kMaxPly] = {};
    int _pvLength[kMaxPly] = {};
};

}  // namespace search
