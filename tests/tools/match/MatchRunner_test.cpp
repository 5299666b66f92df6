// The match runner's judge, against scripted engines that play fixed moves
// or misbehave, and the Elo estimate.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "support/TestTempDir.h"
#include "tools/match/EloEstimate.h"
#include "tools/match/MatchRunner.h"

namespace {

// A UCI engine in sh: answers the handshake and, at its n-th "go" of a game,
// prints "bestmove" and the n-th word of `moves` (or does what `onGo` says).
std::string WriteEngine(const TestTempDir& dir, const std::string& name, const std::string& moves,
                        const std::string& onGo = "") {
    const std::string path = dir.DirText() + name;
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "set -- " << moves << "\n"
           << "all=\"$*\"\n"
           << "while read -r line; do\n"
           << "  case \"$line\" in\n"
           << "    uci) echo 'id name " << name << "'; echo uciok ;;\n"
           << "    isready) echo readyok ;;\n"
           << "    ucinewgame) set -- $all ;;\n"
           << "    go*) " << (onGo.empty() ? "echo \"info depth 1\"; echo \"bestmove $1\"; shift" : onGo)
           << " ;;\n"
           << "    quit) exit 0 ;;\n"
           << "  esac\n"
           << "done\n";
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

MatchOptions TwoEngines(const std::string& first, const std::string& second) {
    MatchOptions options;
    options.engines[0] = EngineConfig{"first", {first}, {}, "movetime 10"};
    options.engines[1] = EngineConfig{"second", {second}, {}, "movetime 10"};
    options.openings = {Opening{}};
    options.games = 1;
    options.moveTimeout = std::chrono::milliseconds(1500);
    return options;
}

TEST(MatchRunnerTest, JudgesEveryGameByTheRules) {
    TestTempDir dir;
    // The knights go out and back: the third occurrence is a drawn repetition.
    const std::string shuffleWhite = WriteEngine(dir, "white", "g1e2 e2g1 g1e2 e2g1 g1e2 e2g1");
    const std::string shuffleBlack = WriteEngine(dir, "black", "g8e7 e7g8 g8e7 e7g8 g8e7 e7g8");
    const std::string illegal = WriteEngine(dir, "illegal", "e6e4");
    const std::string silent = WriteEngine(dir, "silent", "", "true");
    const std::string ending = WriteEngine(dir, "ending", "", "exit 0");
    const std::string noMove = WriteEngine(dir, "nomove", "", "echo 'bestmove (none)'");
    const std::string bare = WriteEngine(dir, "bare", "", "echo bestmove");
    // Half a megabyte without a line end, then a move.
    const std::string flood =
        WriteEngine(dir, "flood", "", "head -c 500000 /dev/zero | tr '\\0' x; echo; echo 'bestmove g8e7'");
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        const char* reason;
        int winningEngine;
        size_t plies;
    };
    const Case cases[] = {
        {"repetition", shuffleWhite, shuffleBlack, "RepeatExceed", -1, 9},
        {"illegal move loses", shuffleWhite, illegal, "IllegalMove", 0, 1},
        {"no move in time loses", shuffleWhite, silent, "NoAnswer", 0, 1},
        {"an engine that ends loses", ending, shuffleBlack, "EngineEnded", 1, 0},
        {"no move while moves exist loses", shuffleWhite, noMove, "IllegalMove", 0, 1},
        {"a bestmove without a move loses", shuffleWhite, bare, "IllegalMove", 0, 1},
        {"a flood of output is read past", shuffleWhite, flood, "IllegalMove", 0, 3},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MatchRunner runner(TwoEngines(testCase.first, testCase.second));
        std::string error;
        ASSERT_TRUE(runner.Start(error)) << error;
        const GameRecord game = runner.PlayGame(0);
        EXPECT_EQ(game.reason, testCase.reason) << game.detail;
        EXPECT_EQ(game.WinningEngine(), testCase.winningEngine);
        EXPECT_EQ(game.moves.size(), testCase.plies);
    }
}

// With clocks, thinking time is taken off the mover's clock and an engine
// whose clock runs out loses on time by the rules engine.
TEST(MatchRunnerTest, ClocksRunDownAndFlagAnEngineOutOfTime) {
    TestTempDir dir;
    const std::string slowWhite =
        WriteEngine(dir, "slow", "g1e2 e2g1 g1e2 e2g1 g1e2 e2g1", "sleep 0.2; echo \"bestmove $1\"; shift");
    const std::string black = WriteEngine(dir, "black", "g8e7 e7g8 g8e7 e7g8 g8e7 e7g8");
    MatchOptions options = TwoEngines(slowWhite, black);
    options.clockMs = 500;
    options.engines[0].go = "";
    options.engines[1].go = "";
    MatchRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    const GameRecord game = runner.PlayGame(0);
    // 500 ms: 300 left after the first move, 100 after the second, the third is late.
    EXPECT_EQ(game.reason, "Timeup") << game.detail;
    EXPECT_EQ(game.WinningEngine(), 1);
    EXPECT_EQ(game.moves.size(), 4u);

    // Enough time for everything: the game ends by the rules.
    options.clockMs = 10000;
    options.incrementMs = 100;
    MatchRunner relaxed(options);
    ASSERT_TRUE(relaxed.Start(error)) << error;
    EXPECT_EQ(relaxed.PlayGame(0).reason, "RepeatExceed");
}

TEST(MatchRunnerTest, ColoursAlternateAndOpeningsRepeatInPairs) {
    TestTempDir dir;
    const std::string white = WriteEngine(dir, "white", "g1e2 e2g1 g1e2 e2g1 g1e2 e2g1");
    const std::string black = WriteEngine(dir, "black", "g8e7 e7g8 g8e7 e7g8 g8e7 e7g8");
    MatchOptions options = TwoEngines(white, black);
    options.games = 2;
    MatchRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    std::vector<GameRecord> games;
    const MatchScore score = runner.Run([&](const GameRecord& game) { games.push_back(game); });
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].firstEngine, 0);
    EXPECT_EQ(games[1].firstEngine, 1);
    EXPECT_EQ(games[0].opening, games[1].opening);
    // In the second game the white script plays Black: its first move is illegal there.
    EXPECT_EQ(games[1].reason, "IllegalMove");
    EXPECT_EQ(games[1].WinningEngine(), 0);
    EXPECT_EQ(score.wins, 1);
    EXPECT_EQ(score.draws, 1);
}

TEST(MatchRunnerTest, RefusesWhatCannotStart) {
    TestTempDir dir;
    const std::string good = WriteEngine(dir, "good", "g1e2");
    const std::string mute = WriteEngine(dir, "mute", "", "true");
    // An engine that never says uciok.
    const std::string path = dir.DirText() + "deaf";
    std::ofstream(path) << "#!/bin/sh\nexec cat >/dev/null\n";
    ::chmod(path.c_str(), 0755);

    std::string error;
    {
        MatchOptions options = TwoEngines(good, path);
        options.handshakeTimeout = std::chrono::milliseconds(300);
        MatchRunner runner(options);
        EXPECT_FALSE(runner.Start(error));
        EXPECT_EQ(error, "second did not answer 'uci' with 'uciok'");
    }
    {
        MatchOptions options = TwoEngines(good, dir.DirText() + "missing");
        MatchRunner runner(options);
        EXPECT_FALSE(runner.Start(error));
        EXPECT_NE(error.find("cannot run"), std::string::npos) << error;
    }
    {
        MatchOptions options = TwoEngines(good, mute);
        options.openings = {Opening{"", {"e3e4", "e3e4"}}};
        MatchRunner runner(options);
        EXPECT_FALSE(runner.Start(error));
        EXPECT_NE(error.find("opening refused"), std::string::npos) << error;
    }
}

TEST(EloEstimateTest, ScoresGiveTheirEloAndMargin) {
    struct Case {
        int wins, losses, draws;
        double elo;
        double margin;  // 0: not checked
    };
    const Case cases[] = {
        {50, 50, 0, 0.0, 0},    {76, 24, 0, 200.0, 0},  // a score of 0.76 is +200 Elo
        {24, 76, 0, -200.0, 0}, {60, 20, 20, 147.2, 0}, {0, 0, 10, 0.0, 0},
    };
    for (const Case& testCase : cases) {
        const EloEstimate estimate = EloEstimate::From(testCase.wins, testCase.losses, testCase.draws);
        ASSERT_TRUE(estimate.elo.has_value());
        EXPECT_NEAR(*estimate.elo, testCase.elo, 1.0) << testCase.wins << "-" << testCase.losses;
    }
    // More games, smaller margin; the margin covers the estimate on both sides.
    const EloEstimate few = EloEstimate::From(6, 4, 0);
    const EloEstimate many = EloEstimate::From(600, 400, 0);
    EXPECT_GT(few.margin, many.margin);
    EXPECT_NEAR(many.margin, 21.7, 1.0);
    EXPECT_EQ(EloEstimate::From(0, 0, 10).Text(), "Elo difference: +0.0 +/- 0.0 (95%)");

    const EloEstimate allWins = EloEstimate::From(20, 0, 0);
    EXPECT_FALSE(allWins.elo.has_value());
    EXPECT_GT(allWins.bound, 100.0);
    EXPECT_EQ(allWins.Text().rfind("Elo difference: +inf, at least +", 0), 0u) << allWins.Text();
    const EloEstimate allLosses = EloEstimate::From(0, 20, 0);
    EXPECT_NEAR(allLosses.bound, -allWins.bound, 1e-9);
    EXPECT_EQ(EloEstimate::From(0, 0, 0).Text(), "Elo difference: no games");
}

}  // namespace
