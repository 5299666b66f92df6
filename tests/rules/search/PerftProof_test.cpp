// The fast position against the rules engine: the same legal moves and the
// same perft counts, on fixed positions and on positions from random games.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "SearchTestSupport.h"
#include "rules/ThaiChessPerft.h"

namespace {

using search::Position;

struct PerftCase {
    const char* name;
    const char* fen;
    // counts[i] belongs to depth i + 1; an empty list leaves the rules engine as the only
    // reference.
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// Counts at every depth computed by the rules engine (and checked against it
// below at the smaller depths, so a wrong figure here fails too).
const std::vector<PerftCase> kPerftCases = {
    {"start", "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1", {23, 529, 12012, 273026}},
    {"promotion by push and by capture", "4k3/8/8/Pp6/8/8/8/3K4 w - - 0 1", {}},
    {"black promotes", "3k4/8/8/8/6p1/5P2/8/4K3 b - - 0 1", {}},
    {"promoted pawns", "4k3/8/M~7/8/8/8/2m~5/3K4 w - - 0 1", {}},
    {"check by a rook, block or capture", "3k4/8/8/8/3r4/8/2S5/3K2R1 w - - 0 1", {}},
    {"check by a knight", "3k4/8/8/8/8/4n3/8/3K4 w - - 0 1", {}},
    {"check by a bishop's straight step", "8/8/8/8/8/8/3s4/3K1k2 w - - 0 1", {}},
    {"double check", "3k4/8/8/8/3r4/8/8/3K1n2 w - - 0 1", {}},
    {"pinned pieces on a file and a rank", "3r3k/8/8/3S4/8/8/r1NK4/8 w - - 0 1", {}},
    {"pinned pawn pushes along its file", "3r4/8/8/8/3P4/8/8/3K3k w - - 0 1", {}},
    {"kings next to each other are kept apart", "8/8/8/3k4/8/3K4/8/8 w - - 0 1", {}},
    {"rook ray through the king's square", "8/8/8/8/8/8/k7/r2K4 w - - 0 1", {}},
    {"piece counting ending", "7k/8/8/8/8/8/8/R2K4 b - - 0 1", {}},
    {"board counting ending", "r3k3/2n5/8/8/8/8/5S2/R2K2N1 w - - 0 1", {}},
    {"middle game", "r1s1k2r/3ms3/2pnp1pp/pp1p1p2/2PP1P2/PP2P1PP/3N1S2/R1SMK1NR w - - 0 9", {}},
};

// Both sides load the same FEN and are compared depth by depth from 1, so the first depth that
// fails shows how many plies are needed to reach the difference.
TEST(PerftProofTest, FixedPositionsMatchTheRulesEngineAtEveryDepth) {
    for (const PerftCase& perftCase : kPerftCases) {
        SCOPED_TRACE(perftCase.name);
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Load(ctrl, perftCase.fen, error)) << error;
        Position position;
        ASSERT_TRUE(position.SetFromFen(perftCase.fen, error)) << error;
        ThaiChessPerft rulesPerft(ctrl._board);
        // A case with stored counts needs the slow engine only to depth 3, because the table takes
        // over after that: for "start", 273026 at depth 4 is checked against the fast position
        // alone. Cases without a table go to depth 4 on both sides.
        const int maxDepth = perftCase.counts.empty() ? 4 : 3;
        for (int depth = 1; depth <= maxDepth; ++depth) {
            const auto expected = rulesPerft.Count(ctrl._data._turnPlaySide, depth);
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(position.Perft(depth), *expected) << "depth " << depth;
        }
        for (size_t i = 0; i < perftCase.counts.size(); ++i) {
            EXPECT_EQ(position.Perft(static_cast<int>(i) + 1), perftCase.counts[i]) << "depth " << i + 1;
        }
        // Perft makes and unmakes moves on this same position, so afterwards the incremental key
        // must equal one computed from scratch and no move may be left made.
        EXPECT_EQ(position.Key(), position.ComputeKey());
        EXPECT_EQ(position.MovesMade(), 0);
    }
}

TEST(PerftProofTest, FixedPositionsHaveTheRulesEnginesLegalMoves) {
    for (const PerftCase& perftCase : kPerftCases) {
        SCOPED_TRACE(perftCase.name);
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Load(ctrl, perftCase.fen, error)) << error;
        // RulesMoveTexts reads ctrl._movableDatas, so the turn has to be started before the lists
        // are compared.
        ASSERT_TRUE(ctrl.StartTurn());
        Position position;
        ASSERT_TRUE(position.SetFromFen(perftCase.fen, error)) << error;
        // Both lists come back sorted, so the order of generation does not matter and a missing or
        // extra move shows up by its text.
        EXPECT_EQ(searchtest::FastMoveTexts(position), searchtest::RulesMoveTexts(ctrl));
        EXPECT_EQ(position.InCheck(), ctrl._board.CalcKingCheck(ctrl._data._turnPlaySide));
    }
}

// An unset or empty variable gives the fallback. Text that does not begin with a number gives 0,
// since atoi reports no error.
int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// Thousands of positions from random games: the legal-move sets agree
// everywhere, perft agrees to depth 2 everywhere and one ply deeper on a
// sample. scripts/perft-proof.sh runs it longer (more games, deeper) through
// THAICHESS_PROOF_GAMES, THAICHESS_PROOF_DEPTH and THAICHESS_PROOF_SEED.
TEST(PerftProofTest, RandomGamePositionsMatchTheRulesEngine) {
    const int games = EnvNumber("THAICHESS_PROOF_GAMES", 40);
    const int baseDepth = EnvNumber("THAICHESS_PROOF_DEPTH", 2);
    const auto seed = static_cast<uint64_t>(EnvNumber("THAICHESS_PROOF_SEED", 20261225));
    const std::vector<std::string> fens = searchtest::RandomGamePositions(seed, games, 400);
    // Keeps the loop below from passing on a tiny sample: the default 40 games must give more than
    // 2000 positions, out of at most 40 * 400.
    ASSERT_GT(fens.size(), static_cast<size_t>(games) * 50);
    // Tallies of what the sample covered. The floor of 50 for each, tested at the end, does not
    // scale with the number of games, so a run with very few games can fail there even if every
    // position agreed.
    int promotions = 0;
    int checks = 0;
    for (size_t i = 0; i < fens.size(); ++i) {
        const std::string& fen = fens[i];
        SCOPED_TRACE(fen);
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string error;
        ASSERT_TRUE(ThaiChessFen::Load(ctrl, fen, error)) << error;
        ASSERT_TRUE(ctrl.StartTurn());
        Position position;
        ASSERT_TRUE(position.SetFromFen(fen, error)) << error;
        const std::vector<std::string> fast = searchtest::FastMoveTexts(position);
        // ASSERT stops at the first position that differs, instead of repeating a failure over
        // thousands of positions.
        ASSERT_EQ(fast, searchtest::RulesMoveTexts(ctrl));
        // A plain move text has four characters, as in "a5a4", and the suffix makes it five, as in
        // "a5a6m". This counts promotions on offer, not promotions played.
        promotions += static_cast<int>(std::count_if(
            fast.begin(), fast.end(), [](const std::string& text) { return text.size() == 5; }));
        checks += position.InCheck() ? 1 : 0;
        ThaiChessPerft rulesPerft(ctrl._board);
        // Indexes 0, 25, 50 and so on go one ply deeper, by default depth 3 instead of 2.
        const int depth = i % 25 == 0 ? baseDepth + 1 : baseDepth;
        const auto expected = rulesPerft.Count(ctrl._data._turnPlaySide, depth);
        ASSERT_TRUE(expected.has_value());
        ASSERT_EQ(position.Perft(depth), *expected) << "depth " << depth;
    }
    std::printf("%zu positions from %d games, %d promotions, %d checks\n", fens.size(), games, promotions,
                checks);
    // The sample must really cover the cases the generator is made for.
    EXPECT_GT(promotions, 50);
    EXPECT_GT(checks, 50);
}

}  // namespace
