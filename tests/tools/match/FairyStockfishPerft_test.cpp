// A second, independent proof of the fast position: its perft counts equal
// Fairy-Stockfish's (another program's makruk rules) on positions with
// promotions, checks and counting endings. Skipped when it is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include "rules/search/SearchPosition.h"
#include "tools/match/UciProcess.h"

namespace {

// Tries the two install paths in order and returns the first one this process may execute. An
// empty result means neither will do, and the test then skips instead of failing.
std::string FairyStockfishPath() {
    for (const char* path : {"/usr/games/fairy-stockfish", "/usr/bin/fairy-stockfish"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return "";
}

TEST(FairyStockfishPerftTest, CountsAgreeWithAnotherProgramsRules) {
    const std::string path = FairyStockfishPath();
    if (path.empty()) GTEST_SKIP() << "fairy-stockfish is not installed";
    std::string error;
    auto engine = UciProcess::Start({path}, error);
    ASSERT_TRUE(engine) << error;
    // The variant has to be set before the first position, because the boards below use makruk's
    // pieces and must be counted by its rules.
    engine->Send("setoption name UCI_Variant value makruk");

    struct Case {
        const char* fen;
        int depth;
    };
    // The ~ after a letter marks a promoted pawn. Depths are enough to reach the rule in question:
    // in the second case the white pawn on a5 can promote on a6 at the first ply of six.
    const Case cases[] = {
        {"rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1", 5},
        {"4k3/8/8/Pp6/8/8/8/3K4 w - - 0 1", 6},
        {"3k4/8/8/8/6p1/5P2/8/4K3 b - - 0 1", 6},
        {"4k3/8/M~7/8/8/8/2m~5/3K4 w - - 0 1", 5},
        {"3k4/8/8/8/3r4/8/2S5/3K2R1 w - - 0 1", 5},
        {"3k4/8/8/8/3r4/8/8/3K1n2 w - - 0 1", 5},
        {"3r3k/8/8/3S4/8/8/r1NK4/8 w - - 0 1", 5},
        {"7k/8/8/8/8/8/8/R2K4 b - - 0 1", 6},
        {"r3k3/2n5/8/8/8/8/5S2/R2K2N1 w - - 0 1", 5},
        {"r1s1k2r/3ms3/2pnp1pp/pp1p1p2/2PP1P2/PP2P1PP/3N1S2/R1SMK1NR w - - 0 9", 4},
    };
    for (const Case& testCase : cases) {
        search::Position position;
        ASSERT_TRUE(position.SetFromFen(testCase.fen, error)) << error;
        ASSERT_TRUE(engine->Send(std::string("position fen ") + testCase.fen));
        ASSERT_TRUE(engine->Send("go perft " + std::to_string(testCase.depth)));
        std::string line;
        // The limit of 60 seconds is for one case. A time-out must end the whole test, since one
        // process serves all cases and a late total would be read as the next case's answer.
        ASSERT_EQ(engine->WaitFor("Nodes searched: ", std::chrono::seconds(60), line),
                  UciProcess::ReadStatus::Line);
        EXPECT_EQ(line, "Nodes searched: " + std::to_string(position.Perft(testCase.depth))) << testCase.fen;
    }
}

}  // namespace
