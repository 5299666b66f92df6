// The search: mates at the depth they need, draw counts and repetitions as
// the rules end the game, the same result for the same seed, and the levels.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <vector>

#include "rules/ThaiChessRandom.h"
#include "rules/search/CountingPolicy.h"
#include "rules/search/Evaluation.h"
#include "rules/search/Levels.h"
#include "rules/search/RulesGame.h"
#include "rules/search/Searcher.h"
#include "tests/rules/search/SearchTestSupport.h"

namespace {

using search::Counting;
using search::Move;
using search::MoveList;
using search::Position;

const std::atomic<bool> kNoStop{false};

Position FromFen(const std::string& fen) {
    Position position;
    std::string error;
    EXPECT_TRUE(position.SetFromFen(fen, error)) << fen << ": " << error;
    return position;
}

search::SearchOutcome SearchTo(const Position& position, int depth,
                               std::vector<search::SearchInfo>* infos = nullptr, uint64_t seed = 1) {
    search::Searcher searcher(4);
    ThaiChessRandom random(seed);
    search::SearchSettings settings;
    settings.maxDepth = depth;
    return searcher.Run(
        position, settings, kNoStop,
        [infos](const search::SearchInfo& info) {
            if (infos) infos->push_back(info);
        },
        random);
}

// An independent mate finder: plain minimax over every legal move, with the
// rules' end test at each turn start and the counts the game keeper starts.
// No pruning, no table, no evaluation.
class MateSolver {
public:
    // The side to move mates within `plies` plies (odd) whatever the defence.
    static bool Mates(Position& position, int plies) {
        const CountScope scope(position);
        if (position.EndAtTurnStart().end != ThaiChessEnd::None || plies <= 0) return false;
        MoveList moves;
        position.GenerateLegal(moves);
        for (const Move move : moves) {
            position.MakeMove(move);
            const bool mated = IsMated(position, plies - 1);
            position.UnmakeMove();
            if (mated) return true;
        }
        return false;
    }

    // The side to move is mated now or within `plies` plies (even).
    static bool IsMated(Position& position, int plies) {
        const CountScope scope(position);
        const search::EndVerdict verdict = position.EndAtTurnStart();
        if (verdict.end == ThaiChessEnd::Checkmate) return verdict.winner != ThaiChessPlaySide::None;
        if (verdict.end != ThaiChessEnd::None || plies <= 0) return false;
        MoveList moves;
        position.GenerateLegal(moves);
        for (const Move move : moves) {
            position.MakeMove(move);
            const bool mates = Mates(position, plies - 1);
            position.UnmakeMove();
            if (!mates) return false;
        }
        return true;
    }

private:
    struct CountScope {
        explicit CountScope(Position& position) : position(position), saved(position.CountingState()) {
            if (const auto wanted = search::CountingPolicy::WantedCount(position))
                position.SetCounting(*wanted);
        }
        ~CountScope() { position.SetCounting(saved); }
        Position& position;
        Counting saved;
    };
};

struct MateCase {
    const char* fen;
    int moves;  // mate in this many moves of the side to move
};

TEST(SearchTest, FindsMatesAtTheDepthTheyNeed) {
    // Found by Fairy-Stockfish at depth 9 (the first by hand); the solver
    // proves each length independently.
    const MateCase kCases[] = {
        {"6k1/1R6/8/2p5/3R4/8/8/6K1 w - - 0 1", 1}, {"7k/R7/8/8/8/8/8/1R2K3 w - - 0 1", 1},
        {"8/8/2R5/3p3R/8/7K/8/7k w - - 0 1", 1},    {"5R2/8/5R2/8/8/6k1/8/5K2 w - - 0 1", 2},
        {"4k3/8/4K3/8/8/5R2/8/8 w - - 0 1", 2},     {"5k2/8/8/7R/7P/2PK4/8/1R6 w - - 0 1", 3},
        {"8/8/7R/2pK4/1k6/6R1/8/8 w - - 0 1", 3},   {"6R1/8/8/2P4R/6p1/P7/k1K5/8 w - - 0 1", 3},
    };
    for (const MateCase& mate : kCases) {
        SCOPED_TRACE(mate.fen);
        Position position = FromFen(mate.fen);
        const int plies = 2 * mate.moves - 1;
        ASSERT_TRUE(MateSolver::Mates(position, plies));
        if (mate.moves > 1) {
            ASSERT_FALSE(MateSolver::Mates(position, plies - 2)) << "a shorter mate exists";
        }

        std::vector<search::SearchInfo> infos;
        const search::SearchOutcome outcome = SearchTo(position, plies, &infos);
        EXPECT_EQ(outcome.score, search::kMateScore - plies);
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(infos.back().mateIn, mate.moves);
        position.MakeMove(outcome.best);
        EXPECT_TRUE(MateSolver::IsMated(position, plies - 1))
            << outcome.best.Text() << " does not keep the mate";
    }
}

TEST(SearchTest, SeesItsOwnMateComing) {
    // Black to move in the mate-in-two position after White's first move:
    // every defence is mated, and the search says so from the loser's side.
    Position position = FromFen("5R2/8/6R1/8/8/6k1/8/5K2 b - - 0 1");
    ASSERT_TRUE(MateSolver::IsMated(position, 2));
    std::vector<search::SearchInfo> infos;
    const search::SearchOutcome outcome = SearchTo(position, 4, &infos);
    EXPECT_EQ(outcome.score, -(search::kMateScore - 2));
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back().mateIn, -1);
}

// A lone King counting against King and Rook (limit 16): the mate in two is
// a win only while the count leaves White its two moves (the mating move
// may pass the limit: the mate is judged first).
TEST(SearchTest, ConvertsBeforeTheCountEnds) {
    const std::string fen = "4k3/8/4K3/8/8/5R2/8/8 w - - 0 1";
    for (const int number : {14, 15, 16}) {
        SCOPED_TRACE("count number " + std::to_string(number));
        Position position = FromFen(fen);
        position.SetCounting(Counting{CountingType::Piece, search::Black, 16, number});
        const bool winnable = number + 1 <= 16;
        ASSERT_EQ(MateSolver::Mates(position, 3), winnable);
        const search::SearchOutcome outcome = SearchTo(position, 8);
        if (winnable) {
            EXPECT_GE(outcome.score, search::kMateBound);
            position.MakeMove(outcome.best);
            EXPECT_TRUE(MateSolver::IsMated(position, 2)) << outcome.best.Text();
        } else {
            // Every line ends in the count's draw before any mate.
            EXPECT_EQ(outcome.score, 0);
        }
    }
}

// Whole games judged by the rules engine: King and Rook against a lone King,
// which starts piece counting at once (limit 16 from number 4: White has 13
// moves). Fairy-Stockfish mates these in 10; only a search that drives the
// King to the edge without a wasted move wins them.
TEST(SearchTest, WinsARookEndingBeforeTheCountRunsOut) {
    for (const char* fen : {"8/8/6K1/6R1/8/8/8/2k5 w - - 0 1", "8/8/1k2K3/R7/8/8/8/8 w - - 0 1",
                            "8/8/7R/8/8/6K1/8/k7 w - - 0 1", "8/7R/8/1K6/8/2k5/8/8 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        search::RulesGame game;
        std::string error;
        ASSERT_TRUE(game.Set(fen, {}, error)) << error;
        search::Searcher white(4);
        search::Searcher black(4);
        ThaiChessRandom random(5);
        search::SearchSettings settings;
        settings.maxDepth = 7;
        for (int ply = 0; ply < 200 && game.End() == ThaiChessEnd::None; ++ply) {
            search::Searcher& mover = game.SideToMove() == ThaiChessPlaySide::Player1 ? white : black;
            const search::SearchOutcome outcome = mover.Run(
                game.FastPosition(), settings, kNoStop, [](const search::SearchInfo&) {}, random);
            ASSERT_FALSE(outcome.best.IsNone());
            ASSERT_TRUE(game.Play(outcome.best.Text(), error)) << error;
        }
        EXPECT_EQ(game.Ctrl()._data._countingType, CountingType::Piece);
        EXPECT_EQ(game.End(), ThaiChessEnd::Checkmate);
        EXPECT_EQ(game.Winner(), ThaiChessPlaySide::Player1);
    }
}

struct RepetitionCase {
    const char* name;
    const char* fen;
    std::vector<std::string> moves;  // twice back and forth
    const char* repeatingMove;       // the third occurrence
    bool taken;
};

TEST(SearchTest, TakesARepetitionDrawOnlyWhenBehind) {
    const std::vector<std::string> rookAndKing = {"a1a2", "h8h7", "a2a1", "h7h8",
                                                  "a1a2", "h8h7", "a2a1", "h7h8"};
    const std::vector<std::string> kingAndRook = {"g1g2", "a8a7", "g2g1", "a7a8",
                                                  "g1g2", "a8a7", "g2g1", "a7a8"};
    const RepetitionCase kCases[] = {
        {"a Rook ahead", "7k/8/1p6/8/8/1P6/8/R5K1 w - - 0 1", rookAndKing, "a1a2", false},
        {"a Rook behind", "r6k/8/1p6/8/8/1P6/8/6K1 w - - 0 1", kingAndRook, "g1g2", true},
    };
    for (const RepetitionCase& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        search::RulesGame game;
        std::string error;
        ASSERT_TRUE(game.Set(testCase.fen, testCase.moves, error)) << error;
        ASSERT_EQ(game.End(), ThaiChessEnd::None);
        search::RulesGame repeated;
        ASSERT_TRUE(repeated.Set(testCase.fen, testCase.moves, error)) << error;
        ASSERT_TRUE(repeated.Play(testCase.repeatingMove, error)) << error;
        ASSERT_EQ(repeated.End(), ThaiChessEnd::RepeatExceed) << "the fixture does not repeat";
        const search::SearchOutcome outcome = SearchTo(game.FastPosition(), 6);
        EXPECT_EQ(outcome.best.Text() == testCase.repeatingMove, testCase.taken) << outcome.best.Text();
        if (testCase.taken) {
            EXPECT_EQ(outcome.score, 0);
        }
    }
}

// The same seed, position and settings give the same search: the same
// moves, scores and node counts, with randomness at the root or without.
TEST(SearchTest, IsDeterministicForAFixedSeed) {
    const std::string fen = "2rk1sn1/3smr2/3ppppp/pp6/1p2PP1P/2PP2PN/R1SK4/1N2MS1R w - - 0 13";
    auto play = [&](int level, uint64_t seed) {
        search::RulesGame game;
        std::string error;
        EXPECT_TRUE(game.Set(fen, {}, error)) << error;
        const search::LevelSettings& settings = search::SettingsOfLevel(level);
        search::Searcher searcher(4);
        ThaiChessRandom random(seed);
        std::string trace;
        for (int ply = 0; ply < 10 && game.End() == ThaiChessEnd::None; ++ply) {
            search::SearchSettings limits;
            limits.maxDepth = settings.maxDepth > 0 ? settings.maxDepth : 6;
            limits.noiseCentipawns = settings.noiseCentipawns;
            const search::SearchOutcome outcome = searcher.Run(
                game.FastPosition(), limits, kNoStop, [](const search::SearchInfo&) {}, random);
            trace += outcome.best.Text() + " " + std::to_string(outcome.score) + " " +
                     std::to_string(outcome.nodes) + "; ";
            EXPECT_TRUE(game.Play(outcome.best.Text(), error)) << error;
        }
        return trace;
    };
    EXPECT_EQ(play(8, 1), play(8, 1));
    EXPECT_EQ(play(8, 1), play(8, 2)) << "level 8 has no randomness";
    EXPECT_EQ(play(3, 21), play(3, 21));
    EXPECT_NE(play(3, 21), play(3, 22)) << "level 3 plays among the near-best moves";
}

// The counts the search starts for itself are the ones the game keeper
// starts, on endings met along random games.
TEST(SearchTest, StartsTheCountsTheGameKeeperStarts) {
    int counted = 0;
    for (const std::string& fen : searchtest::RandomGamePositions(17, 60, 300)) {
        const Position position = FromFen(fen);
        if (search::CountBits(position.Occupied()) > 8) continue;
        search::RulesGame game;
        std::string error;
        ASSERT_TRUE(game.Set(fen, {}, error)) << error;
        const auto wanted = search::CountingPolicy::WantedCount(position);
        const Counting& kept = game.FastPosition().CountingState();
        ASSERT_EQ(wanted.has_value(), kept.IsRunning()) << fen;
        if (!wanted) continue;
        ++counted;
        EXPECT_EQ(wanted->type, kept.type) << fen;
        EXPECT_EQ(wanted->side, kept.side) << fen;
        EXPECT_EQ(wanted->limit, kept.limit) << fen;
        EXPECT_EQ(wanted->number, kept.number) << fen;
    }
    EXPECT_GT(counted, 20) << "the sample holds too few counted endings";
}

std::string MirroredFen(const std::string& fen) {
    const size_t space = fen.find(' ');
    std::string placement = fen.substr(0, space);
    std::vector<std::string> ranks;
    size_t start = 0;
    for (size_t slash; (slash = placement.find('/', start)) != std::string::npos; start = slash + 1)
        ranks.push_back(placement.substr(start, slash - start));
    ranks.push_back(placement.substr(start));
    std::string mirrored;
    for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
        for (char c : *rank) {
            if (std::isupper(static_cast<unsigned char>(c)))
                c = static_cast<char>(std::tolower(c));
            else if (std::islower(static_cast<unsigned char>(c)))
                c = static_cast<char>(std::toupper(c));
            mirrored += c;
        }
        if (rank + 1 != ranks.rend()) mirrored += '/';
    }
    const bool white = fen.find(" w", space) == space;
    return mirrored + (white ? " b" : " w") + " - - 0 1";
}

// Colours and ranks swapped, the side to move's score is the same: the
// evaluation favours neither colour.
TEST(SearchTest, EvaluatesBothColoursAlike) {
    int checked = 0;
    for (const std::string& fen : searchtest::RandomGamePositions(23, 20, 200)) {
        const Position position = FromFen(fen);
        const Position mirrored = FromFen(MirroredFen(fen));
        ASSERT_EQ(search::Evaluate(position), search::Evaluate(mirrored)) << fen << " / " << MirroredFen(fen);
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(SearchTest, StopsOnTheFlagAndOnTheNodeLimit) {
    const Position position = Position::Start();
    search::Searcher searcher(4);
    ThaiChessRandom random(1);
    std::atomic<bool> stop{true};
    search::SearchSettings unlimited;
    const search::SearchOutcome stopped = searcher.Run(
        position, unlimited, stop, [](const search::SearchInfo&) {}, random);
    EXPECT_FALSE(stopped.best.IsNone()) << "a stopped search still names a legal move";
    EXPECT_FALSE(position.FindLegalMove(stopped.best.Text()).IsNone());

    search::SearchSettings limited;
    limited.maxNodes = 20000;
    const search::SearchOutcome counted = searcher.Run(
        position, limited, kNoStop, [](const search::SearchInfo&) {}, random);
    EXPECT_LE(counted.nodes, 20000u + 1024u);
    EXPECT_GT(counted.depth, 1);
}

}  // namespace
