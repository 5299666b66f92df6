// Opening lists read from text, and the lists the project ships.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "rules/search/RulesGame.h"
#include "tools/match/Openings.h"

namespace {

// Five lines give two openings: comment lines and the blank line are dropped, and spaces before,
// between and after the moves do not count. An opening read this way has an empty fen.
TEST(OpeningsTest, ReadsOneOpeningALine) {
    std::istringstream text("# a comment\n\ne3e4 d6d5\n  c3c4   b6b5 b1d2  \n# another\n");
    std::string error;
    const auto openings = ReadOpenings(text, error);
    ASSERT_TRUE(openings) << error;
    ASSERT_EQ(openings->size(), 2u);
    EXPECT_EQ((*openings)[0].moves, (std::vector<std::string>{"e3e4", "d6d5"}));
    EXPECT_EQ((*openings)[1].moves, (std::vector<std::string>{"c3c4", "b6b5", "b1d2"}));
    EXPECT_TRUE((*openings)[1].fen.empty());
}

// One bad word refuses the whole text, even after a good line, and the message counts lines from
// 1. A # opens a comment only at the start of a line, so after e3e4 it is reported as a bad move.
TEST(OpeningsTest, RefusesWhatIsNoMoveAndEmptyLists) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"e3e4 d6d5\ne3e4 x9\n", "line 2: 'x9' is not a move"},
        {"e3e4 # d6d5\n", "line 1: '#' is not a move"},
        {"e3e4d6d5\n", "line 1: 'e3e4d6d5' is not a move"},
        {"", "no openings"},
        {"# only a comment\n\n", "no openings"},
    };
    for (const Case& testCase : kCases) {
        std::istringstream text(testCase.text);
        std::string error;
        EXPECT_FALSE(ReadOpenings(text, error)) << testCase.text;
        EXPECT_EQ(error, testCase.error) << testCase.text;
    }
}

// Every shipped opening is legal, none is there twice, and none ends the game.
TEST(OpeningsTest, TheShippedListsAreLegalAndDistinct) {
    std::ifstream file(std::string(THAICHESS_SOURCE_DIR) + "/tools/match/openings-6ply.txt");
    ASSERT_TRUE(file);
    std::string error;
    const auto fromFile = ReadOpenings(file, error);
    ASSERT_TRUE(fromFile) << error;
    // Each opening serves two games, with the engines' colours swapped, so 200 games use up 100
    // openings.
    EXPECT_GE(fromFile->size(), 100u) << "the ladder's 200 games need 100 openings";
    for (const auto* list : {&*fromFile, &BalancedOpenings()}) {
        // The set is new for each list, so an opening may stand in both lists but not twice in
        // one. Only the moves are compared, not the fen.
        std::set<std::vector<std::string>> seen;
        for (const Opening& opening : *list) {
            search::RulesGame game;
            EXPECT_TRUE(game.Set(opening.fen, opening.moves, error)) << error;
            // Set has replayed the moves by now, so this checks the position from which the
            // engines would play on.
            EXPECT_EQ(game.End(), ThaiChessEnd::None);
            EXPECT_TRUE(seen.insert(opening.moves).second) << "twice: " << opening.moves.front();
        }
    }
}

}  // namespace
