/*
 * Finds the best move for a position by deepening the search one ply at a time. Run copies the
 * root, ages the history and calls Search for each depth; Search walks the tree by making and
 * unmaking moves on the shared _position, and hands over to Quiescence when the depth is used up.
 * Scores are from the side to move's view, so a child's score is negated and its window swapped.
 * Once ShouldStop sets _aborted, the scores coming back mean nothing: callers undo their move and
 * drop the result. _killers, _history and the table carry what was learned into later iterations
 * and runs.
 */
#include "rules/search/Searcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "rules/search/CountingPolicy.h"
#include "rules/search/Evaluation.h"

namespace search {
namespace {

constexpr int kCheckEveryNodes = 1024;
// The ordering keys lie in bands far apart: hash move, then captures and promotions, then killers,
// then history, which is capped at half of kKillerOrder so that it cannot reach the killers.
constexpr int kHashMoveOrder = 1 << 30;
constexpr int kCaptureOrder = 1 << 28;
constexpr int kKillerOrder = 1 << 27;

// Starts the count the game keeper would start for the side to move, and
// puts the count back as it was when the node is left.
class CountGuard {
public:
    // Build the guard before TableKey and the draw tests, which read the count. The destructor
    // runs after the node has undone its own moves, so an early return also hands the parent its
    // old count.
    explicit CountGuard(Position& position) : _position(position), _saved(position.CountingState()) {
        if (const auto wanted = CountingPolicy::WantedCount(position)) position.SetCounting(*wanted);
    }
    ~CountGuard() { _position.SetCounting(_saved); }
    CountGuard(const CountGuard&) = delete;
    CountGuard& operator=(const CountGuard&) = delete;

private:
    Position& _position;
    Counting _saved;
};

// Mate scores count plies from the root, but the same position can be reached at different plies,
// so the table holds the distance from the node. A mate at ply 7 scores 30993; stored from ply 4
// it becomes 30997, and read back at ply 2 it gives 30995, a mate at ply 5.
int ScoreToTable(int score, int ply) {
    if (score >= kMateBound) return score + ply;
    if (score <= -kMateBound) return score - ply;
    return score;
}

int ScoreFromTable(int score, int ply) {
    if (score >= kMateBound) return score - ply;
    if (score <= -kMateBound) return score + ply;
    return score;
}

// Spreads a small change in the input, such as the count going up by one, over the whole 64-bit
// word, so that neighbouring counts land in unrelated table slots.
uint64_t Mix(uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// Whether the side has a piece that can move without weakening itself, so
// that passing the turn is a fair test (no pass in pawn and queen endings,
// where being obliged to move often loses).
bool HasMinorOrRook(const Position& position, Color color) {
    return (position.Pieces(color, Rook) | position.Pieces(color, Knight) | position.Pieces(color, Bishop)) !=
           0;
}

// The end of a node with no legal move: stalemate is a draw; a mate given
// by the counting side is a draw too.
int NoMoveScore(const Position& position, int ply) {
    if (!position.InCheck()) return 0;
    const Counting& counting = position.CountingState();
    if (counting.IsRunning() && counting.side == Opponent(position.SideToMove())) return 0;
    // Adding the ply makes a later mate less bad for the mated side, so the winner prefers the
    // shorter mate and the loser the longer defence.
    return -kMateScore + ply;
}

// The draws of the end test that do not need the move list.
bool IsDrawnAtTurnStart(const Position& position) {
    const Counting& counting = position.CountingState();
    // The limit itself may still be played: with limit 64, number 64 goes on and 65 is a draw.
    if (counting.IsRunning() && counting.number > counting.limit) return true;
    return position.IsBareMaterial();
}

}  // namespace

Searcher::Searcher(int hashMegabytes) : _table(hashMegabytes) {}

void Searcher::Clear() {
    _table.Clear();
    std::memset(_killers, 0, sizeof(_killers));
    std::memset(_history, 0, sizeof(_history));
}

// The same board is worth something else under another count, so a running count is mixed into the
// key. Type, side, limit and number start at bits 0, 4, 8 and 24.
uint64_t Searcher::TableKey() const {
    const Counting& counting = _position.CountingState();
    if (!counting.IsRunning()) return _position.Key();
    const uint64_t state =
        static_cast<uint64_t>(counting.type) | (static_cast<uint64_t>(counting.side) << 4) |
        (static_cast<uint64_t>(counting.limit) << 8) | (static_cast<uint64_t>(counting.number) << 24);
    return _position.Key() ^ Mix(state);
}

bool Searcher::ShouldStop() {
    if (_aborted) return true;
    // The flag and the clock are polled when the node total is a multiple of 1024, which keeps the
    // test cheap. A node limit is therefore overshot: with maxNodes 1500 the search stops at 2048.
    if (_nodes % kCheckEveryNodes != 0) return false;
    if (_stop->load(std::memory_order_relaxed)) {
        _aborted = true;
    } else if (_settings.maxNodes > 0 && _nodes >= _settings.maxNodes) {
        _aborted = true;
    } else if (_settings.timeMs > 0) {
        const auto elapsed = std::chrono::steady_clock::now() - _start;
        if (elapsed >= std::chrono::milliseconds(_settings.timeMs)) _aborted = true;
    }
    return _aborted;
}

// Row `ply` of the triangular table gets the new move followed by the child's line. _pvLength
// holds the end index and not a count: at ply 2 with a child end of 5, entries 3 and 4 are copied
// and the row ends at 5.
void Searcher::UpdatePv(int ply, Move move) {
    _pv[ply][ply] = move;
    for (int next = ply + 1; next < _pvLength[ply + 1]; ++next) _pv[ply][next] = _pv[ply + 1][next];
    _pvLength[ply] = std::max(_pvLength[ply + 1], ply + 1);
}

void Searcher::OrderMoves(const MoveList& moves, Move hashMove, int ply,
                          std::array<Move, MoveList::kCapacity>& ordered, int& count,
                          bool capturesOnly) const {
    std::array<int, MoveList::kCapacity> keys{};
    count = 0;
    const Color us = _position.SideToMove();
    for (const Move move : moves) {
        const Piece captured = _position.PieceOn(move.To());
        if (capturesOnly && captured == kNoPiece && !move.IsPromotion()) continue;
        int key;
        if (move == hashMove) {
            key = kHashMoveOrder;
        } else if (captured != kNoPiece || move.IsPromotion()) {
            const int victim = captured != kNoPiece ? kPieceValue[KindOf(captured)] : 0;
            const int attacker = kPieceValue[KindOf(_position.PieceOn(move.From()))];
            // The victim's value dominates and a cheaper attacker comes first among equal victims.
            // A promotion counts like a victim worth 90 more.
            key = kCaptureOrder + victim * 16 - attacker / 16 + (move.IsPromotion() ? 90 * 16 : 0);
        } else if (move == _killers[ply][0]) {
            key = kKillerOrder + 1;
        } else if (move == _killers[ply][1]) {
            key = kKillerOrder;
        } else {
            key = _history[us][move.From()][move.To()];
        }
        // Insertion sort: move lists are short.
        int at = count++;
        // The strict comparison leaves moves with equal keys in the order they were generated, so
        // the result is repeatable.
        while (at > 0 && keys[at - 1] < key) {
            keys[at] = keys[at - 1];
            ordered[at] = ordered[at - 1];
            --at;
        }
        keys[at] = key;
        ordered[at] = move;
    }
}

int Searcher::Quiescence(int alpha, int beta, int ply) {
    _pvLength[ply] = ply;
    if (ShouldStop()) return 0;
    ++_nodes;
    CountGuard count(_position);
    MoveList moves;
    _position.GenerateLegal(moves);
    // Having no legal move is tested before the count and the material, so a mate stands even if
    // the count has just passed its limit.
    if (moves.Empty()) return NoMoveScore(_position, ply);
    if (IsDrawnAtTurnStart(_position)) return 0;
    if (ply >= kMaxPly - 1) return Evaluate(_position);

    const bool inCheck = _position.InCheck();
    // In check there is no standing pat: the score starts at being mated here and all evasions are
    // searched, not just captures.
    int best = -kMateScore + ply;
    int standPat = 0;
    if (!inCheck) {
        standPat = Evaluate(_position);
        // The side to move may decline all captures, so its static score is a lower bound and can
        // already cut off.
        if (standPat >= beta) return standPat;
        alpha = std::max(alpha, standPat);
        best = standPat;
    }
    std::array<Move, MoveList::kCapacity> ordered;
    int orderedCount = 0;
    OrderMoves(moves, Move(), ply, ordered, orderedCount, !inCheck);
    for (int i = 0; i < orderedCount; ++i) {
        const Move move = ordered[i];
        if (!inCheck && !move.IsPromotion()) {
            // Outside check, the quiet moves were left out by OrderMoves, so a move that does not
            // promote has a piece on its target square.
            const int gain = kPieceValue[KindOf(_position.PieceOn(move.To()))];
            // Skips a capture that cannot lift the score to alpha even with a margin of 150. With
            // standPat -400, a gain of 100 and alpha 0, the sum is -150 and the move is passed
            // over.
            if (standPat + gain + 150 < alpha) continue;
        }
        _position.MakeMove(move);
        const int score = -Quiescence(-beta, -alpha, ply + 1);
        _position.UnmakeMove();
        if (_aborted) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                UpdatePv(ply, move);
                if (score >= beta) break;
            }
        }
    }
    return best;
}

// Returns a score that may lie outside the window, in which case it is a bound. Each node sets its
// own PV row empty first, so a parent never copies a line left by a sibling.
int Searcher::Search(int depth, int alpha, int beta, int ply, bool allowNull) {
    _pvLength[ply] = ply;
    if (ShouldStop()) return 0;
    CountGuard count(_position);
    MoveList moves;
    _position.GenerateLegal(moves);
    if (moves.Empty()) {
        ++_nodes;
        return NoMoveScore(_position, ply);
    }
    const bool inCheck = _position.InCheck();
    // The root is exempt from these tests, because Run needs a move even from a drawn position.
    // Below it, the second occurrence within the repetition window already scores as a draw.
    if (ply > 0) {
        if (IsDrawnAtTurnStart(_position) || _position.RepetitionCount() >= 2) {
            ++_nodes;
            return 0;
        }
        if (ply >= kMaxPly - 1) return Evaluate(_position);
        // Narrows the window to what is still possible: being mated here at worst, mating with the
        // next move at best. At ply 5 that is -30995 to 30994, so once a shorter mate is known the
        // node returns at once.
        alpha = std::max(alpha, -kMateScore + ply);
        beta = std::min(beta, kMateScore - ply - 1);
        if (alpha >= beta) return alpha;
    }
    // A check is searched one ply deeper so that the evasions are not cut short. The ply limit
    // keeps a long series of checks from extending without end.
    if (inCheck && ply < kMaxPly / 2) ++depth;
    if (depth <= 0) return Quiescence(alpha, beta, ply);
    // Counted after the hand-over, since Quiescence counts its own nodes.
    ++_nodes;

    const bool pvNode = beta - alpha > 1;
    const uint64_t key = TableKey();
    Move hashMove;
    if (const TableEntry* entry = _table.Probe(key)) {
        // The move is useful for ordering even when the entry is too shallow for its score to be
        // used.
        hashMove = entry->move;
        const int stored = ScoreFromTable(entry->score, ply);
        // A bound settles the node only on its own side of the window: a lower bound of 50 cuts
        // against beta 40 but not against beta 60. PV nodes are searched anyway, which keeps the
        // line complete and gives the root its move.
        if (!pvNode && entry->depth >= depth &&
            (entry->bound == Bound::Exact || (entry->bound == Bound::Lower && stored >= beta) ||
             (entry->bound == Bound::Upper && stored <= alpha)))
            return stored;
    }

    const Color us = _position.SideToMove();
    const int staticEval = inCheck ? -kInfinity : Evaluate(_position);
    if (!pvNode && !inCheck && std::abs(beta) < kMateBound) {
        // Far enough above beta, a shallow node is taken as won without a search: at depth 2 with
        // beta 100, a static score of 340 suffices.
        if (depth <= 3 && staticEval - 120 * depth >= beta) return staticEval;
        if (allowNull && depth >= 3 && staticEval >= beta && HasMinorOrRook(_position, us)) {
            // If passing still holds beta, a real move should too, so a reduced search will do:
            // depth 6 gives a reduction of 3 and a search at depth 2. The child may not pass
            // again, as two passes would only return to the same position.
            const int reduction = 2 + depth / 4;
            _position.MakeNullMove();
            const int score = -Search(depth - 1 - reduction, -beta, -beta + 1, ply + 1, false);
            _position.UnmakeNullMove();
            if (_aborted) return 0;
            // A mate found after a pass is not a proven mate, so only beta is claimed.
            if (score >= beta) return score >= kMateBound ? beta : score;
        }
    }

    std::array<Move, MoveList::kCapacity> ordered;
    int orderedCount = 0;
    OrderMoves(moves, hashMove, ply, ordered, orderedCount, false);
    const int originalAlpha = alpha;
    int best = -kInfinity;
    Move bestMove;
    for (int i = 0; i < orderedCount; ++i) {
        const Move move = ordered[i];
        // Both flags are read before MakeMove, because IsCapture looks at the target square on the
        // board.
        const bool quiet = !_position.IsCapture(move) && !move.IsPromotion();
        const bool killer = move == _killers[ply][0] || move == _killers[ply][1];
        _position.MakeMove(move);
        const bool givesCheck = _position.InCheck();
        // Drops late quiet moves with little hope: at depth 2 and alpha 300, a static score of 20
        // or less. The first move is always searched, and nothing is dropped while the best score
        // is still a mate against us.
        if (!pvNode && quiet && !inCheck && !givesCheck && i > 0 && depth <= 2 && best > -kMateBound &&
            staticEval + 140 * depth <= alpha) {
            _position.UnmakeMove();
            continue;
        }
        int score;
        if (i == 0) {
            score = -Search(depth - 1, -beta, -alpha, ply + 1, true);
        } else {
            int reduction = 0;
            // Later moves lose more depth: one ply from index 3, two from index 8, three from
            // index 14 at depth 6 or more.
            if (!pvNode && depth >= 3 && i >= 3 && quiet && !killer && !inCheck && !givesCheck)
                reduction = 1 + (i >= 8 ? 1 : 0) + (depth >= 6 && i >= 14 ? 1 : 0);
            // A null window only asks whether the move beats alpha. If a reduced search says yes,
            // full depth must confirm it; the open window follows only for a score inside the
            // bounds, which a non-PV node has no room for.
            score = -Search(depth - 1 - reduction, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && reduction > 0) score = -Search(depth - 1, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && score < beta) score = -Search(depth - 1, -beta, -alpha, ply + 1, true);
        }
        _position.UnmakeMove();
        if (_aborted) return 0;
        if (score > best) {
            best = score;
            bestMove = move;
            if (ply == 0) _rootScore = score;
            if (score > alpha) {
                alpha = score;
                UpdatePv(ply, move);
                if (score >= beta) {
                    if (quiet) {
                        // The test keeps the two killer slots from holding the same move.
                        if (_killers[ply][0] != move) {
                            _killers[ply][1] = _killers[ply][0];
                            _killers[ply][0] = move;
                        }
                        int& history = _history[us][move.From()][move.To()];
                        history = std::min(history + depth * depth, kKillerOrder / 2);
                    }
                    break;
                }
            }
        }
    }
    if (best == -kInfinity) return staticEval;  // every move pruned: the node is quiet and lost anyway
    const Bound bound = best >= beta ? Bound::Lower : best > originalAlpha ? Bound::Exact : Bound::Upper;
    // The depth includes the check extension, as it does when the entry is compared in the probe
    // above.
    _table.Store(key, bestMove, ScoreToTable(best, ply), depth, bound);
    return best;
}

SearchInfo Searcher::MakeInfo(int depth, int score) const {
    SearchInfo info;
    info.depth = depth;
    info.scoreCentipawns = std::clamp(score, -kMateBound, kMateBound);
    // Plies become full moves: 30995 is five plies, mate in 3, while -30996 is four plies, mated
    // in 2.
    if (score >= kMateBound) info.mateIn = (kMateScore - score + 1) / 2;
    if (score <= -kMateBound) info.mateIn = -(kMateScore + score) / 2;
    info.nodes = _nodes;
    info.timeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _start)
            .count();
    for (int i = 0; i < _pvLength[0]; ++i) info.pv.push_back(_pv[0][i]);
    return info;
}

SearchOutcome Searcher::Run(const Position& root, const SearchSettings& settings,
                            const std::atomic<bool>& stop,
                            const std::function<void(const SearchInfo&)>& report, ThaiChessRandom& random) {
    _position = root;
    _settings = settings;
    _stop = &stop;
    _start = std::chrono::steady_clock::now();
    _nodes = 0;
    _aborted = false;
    _table.NewSearch();
    // Old history fades instead of vanishing, so it still guides ordering but new results soon
    // outweigh it.
    for (auto& side : _history)
        for (auto& from : side)
            for (int& value : from) value /= 8;

    SearchOutcome outcome;
    MoveList rootMoves;
    {
        CountGuard count(_position);
        _position.GenerateLegal(rootMoves);
    }
    if (rootMoves.Empty()) return outcome;
    // A fallback for a search stopped before it has finished a single root move.
    outcome.best = rootMoves[0];

    const int maxDepth = settings.maxDepth > 0 ? std::min(settings.maxDepth, kMaxPly / 2) : kMaxPly / 2;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        int score = 0;
        Move best;
        Move ponder;
        if (settings.noiseCentipawns > 0) {
            // Exact scores for every root move, then a random bonus on each.
            CountGuard count(_position);
            int bestNoisy = -kInfinity * 2;
            for (const Move move : rootMoves) {
                _position.MakeMove(move);
                // The full window makes each score exact, so that adding a bonus to it is
                // meaningful. The search starts at ply 1, which is why row 0 of the PV is filled
                // in by hand below.
                const int moveScore = -Search(depth - 1, -kInfinity, kInfinity, 1, true);
                _position.UnmakeMove();
                if (_aborted) break;
                const int bonus =
                    moveScore >= kMateBound ? kInfinity : random.Range(0, settings.noiseCentipawns + 1);
                if (moveScore + bonus > bestNoisy) {
                    bestNoisy = moveScore + bonus;
                    best = move;
                    score = moveScore;
                }
            }
            _pvLength[0] = 1;
            _pv[0][0] = best;
        } else {
            score = Search(depth, -kInfinity, kInfinity, 0, false);
            best = _pvLength[0] > 0 ? _pv[0][0] : Move();
            if (_pvLength[0] > 1) ponder = _pv[0][1];
        }
        if (_aborted) {
            // A root move that the unfinished iteration searched to the end
            // and found better than the others so far is the better choice.
            if (settings.noiseCentipawns == 0 && !best.IsNone()) {
                // _rootScore is used because the aborted Search returned 0. The depth stays that
                // of the last completed iteration.
                outcome.best = best;
                outcome.ponder = ponder;
                outcome.score = _rootScore;
                report(MakeInfo(depth, _rootScore));
            }
            break;
        }
        if (best.IsNone()) break;
        outcome.best = best;
        outcome.ponder = ponder;
        outcome.score = score;
        outcome.depth = depth;
        report(MakeInfo(depth, score));

        const int absolute = std::abs(score);
        // Goes four plies past the mate's length in case a shorter one turns up: a mate in five
        // plies ends the search at depth 9.
        if (absolute >= kMateBound && depth >= kMateScore - absolute + 4) break;
        // Stops once 60 percent of the time is gone: 600 ms out of 1000.
        if (settings.timeMs > 0) {
            const auto elapsed = std::chrono::steady_clock::now() - _start;
            // The next iteration takes several times as long as this one; a
            // late start still helps, as its first moves are kept.
            if (elapsed * 5 >= std::chrono::milliseconds(settings.timeMs) * 3) break;
        }
        if (rootMoves.Size() == 1 && settings.timeMs > 0 && depth >= 4) break;
    }
    outcome.nodes = _nodes;
    return outcome;
}

}  // namespace search
