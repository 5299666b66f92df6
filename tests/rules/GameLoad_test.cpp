#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RulesTestSupport.h"
#include "framework/json/TeskJson.h"

namespace {

// A game in progress with a capture in its history: e3e4 d6d5 e4d5, then
// two knight moves. Player2's pawn d6 (id 20) lies dead on d5.
JsonNode SavedGame() {
    FenGame game;
    game.PlayAll({"e3e4", "d6d5", "e4d5", "b8d7", "b1d2"});
    return game.ctrl.Save();
}

JsonNode& Piece(JsonNode& game, const char* side, size_t index) {
    return game["board"][side]["chessDatas"][index];
}

JsonNode& PieceById(JsonNode& game, uint32_t id) {
    for (const char* side : {"p1", "p2"}) {
        for (JsonNode& piece : game["board"][side]["chessDatas"]) {
            if (piece["id"] == id) return piece;
        }
    }
    throw std::runtime_error("no piece " + std::to_string(id));
}

struct MisfitCase {
    const char* name;
    std::function<void(JsonNode&)> spoil;
    // A piece of the reason the loader gives.
    const char* reason;
};

class MisfitLoadTest : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(MisfitLoadTest, IsRefusedAndLeavesTheCurrentGameAsItWas) {
    const MisfitCase& c = GetParam();
    JsonNode spoiled = SavedGame();
    c.spoil(spoiled);

    // The controller holds a different game in progress, with a repetition
    // window and take-back records of its own.
    FenGame current;
    current.PlayAll({"a3a4", "a6a5", "g1e2"});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string before = StateDump(current.ctrl);
    const size_t undoBefore = current.ctrl._undoDatas.size();

    std::string reason;
    EXPECT_FALSE(current.ctrl.LoadGame(spoiled, reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_TRUE(StateDump(current.ctrl) == before);
    EXPECT_EQ(current.ctrl._undoDatas.size(), undoBefore);
    // ...and it plays on: a take-back still restores the position before g1e2.
    std::shared_ptr<ChessActionData> action;
    ASSERT_TRUE(current.ctrl.RollbackAction(action));
    EXPECT_EQ(current.At("g1")->_type, ThaiChessType::Knight);
    current.Play("g1e2");
}

INSTANTIATE_TEST_SUITE_P(
    Records, MisfitLoadTest,
    ::testing::Values(
        // The capture's victim lies dead on another square than the target:
        // taking the capture back would revive it where its coordinates are not.
        MisfitCase{"CapturedPieceNotOnTheTarget", [](JsonNode& g) { PieceById(g, 20)["x"] = 0; },
                   "move 3 of the history does not fit"},
        MisfitCase{"CountNumberNearTheIntLimit",
                   [](JsonNode& g) {
                       g["countingType"] = 1;
                       g["countingPlaySide"] = 1;
                       g["countingCount"] = 64;
                       g["countingNum"] = 2147483647;
                   },
                   "count number out of range"},
        MisfitCase{"CountLimitAboveTheLargestRule",
                   [](JsonNode& g) {
                       g["countingType"] = 2;
                       g["countingPlaySide"] = 2;
                       g["countingCount"] = 2147483647;
                       g["countingNum"] = 4;
                   },
                   "count limit out of range"},
        MisfitCase{"NegativeCountNumber",
                   [](JsonNode& g) {
                       g["countingType"] = 1;
                       g["countingPlaySide"] = 1;
                       g["countingCount"] = 64;
                       g["countingNum"] = -2147483647 - 1;
                   },
                   "count number out of range"},
        MisfitCase{"CountFieldsWithoutACount", [](JsonNode& g) { g["countingNum"] = 70; },
                   "count fields are set while no count runs"},
        MisfitCase{"UnknownCountType", [](JsonNode& g) { g["countingType"] = 3; }, "unknown count type"},
        MisfitCase{"CountWithoutItsSide",
                   [](JsonNode& g) {
                       g["countingType"] = 1;
                       g["countingCount"] = 64;
                       g["countingNum"] = 1;
                   },
                   "the counting side is not a player"},
        MisfitCase{"DeadPieceOffTheBoard", [](JsonNode& g) { PieceById(g, 20)["y"] = -9; },
                   "piece 20 stands off the board"},
        MisfitCase{"LivePieceOffTheBoard", [](JsonNode& g) { Piece(g, "p1", 0)["x"] = 8; },
                   "piece 1 stands off the board"},
        MisfitCase{"DuplicateIdAcrossSides", [](JsonNode& g) { Piece(g, "p2", 0)["id"] = 1; },
                   "piece 1 appears more than once"},
        // Moves name their pieces by id, and 0 stands for "no piece".
        MisfitCase{"PieceWithIdZero", [](JsonNode& g) { Piece(g, "p2", 0)["id"] = 0; },
                   "a piece has the id 0"},
        MisfitCase{"DuplicateIdWithinASide", [](JsonNode& g) { Piece(g, "p1", 1)["id"] = 1; },
                   "piece 1 appears more than once"},
        MisfitCase{"NoSideToMove", [](JsonNode& g) { g["turnPlaySide"] = 0; },
                   "the side to move is not a player"},
        MisfitCase{"SideToMoveOutOfRange", [](JsonNode& g) { g["turnPlaySide"] = 3; },
                   "the side to move is not a player"},
        MisfitCase{"PieceUnderTheWrongSide", [](JsonNode& g) { Piece(g, "p1", 3)["playSide"] = 2; },
                   "piece 4 in Player1's list belongs to another side"},
        MisfitCase{"SideWithoutAKing", [](JsonNode& g) { PieceById(g, 9)["type"] = 5; },
                   "Player1 has 0 Kings"},
        MisfitCase{"SideWithTwoKings", [](JsonNode& g) { PieceById(g, 26)["type"] = 6; },
                   "Player2 has 2 Kings"},
        MisfitCase{"DeadKing", [](JsonNode& g) { PieceById(g, 25)["isDead"] = 1; }, "Player2's King is dead"},
        MisfitCase{"TwoPiecesOnOneSquare", [](JsonNode& g) { PieceById(g, 1)["y"] = 0; },
                   "two live pieces share a square"},
        MisfitCase{"HistoryMoveWithoutData", [](JsonNode& g) { g["board"]["histActions"][0].erase("data"); },
                   "move 1 of the history does not fit"},
        MisfitCase{"HistoryMoveFromAnOccupiedSquare",
                   [](JsonNode& g) {
                       g["board"]["histActions"][4]["data"]["fromX"] = 0;
                       g["board"]["histActions"][4]["data"]["fromY"] = 0;
                   },
                   "move 5 of the history does not fit"}),
    [](const ::testing::TestParamInfo<MisfitCase>& info) { return std::string(info.param.name); });

TEST(GameLoadTest, TheUnspoiledGameLoadsIntoAControllerThatHeldAnother) {
    const JsonNode saved = SavedGame();
    FenGame current;
    current.PlayAll({"a3a4", "a6a5"});
    std::string reason;
    ASSERT_TRUE(current.ctrl.LoadGame(saved, reason)) << reason;
    EXPECT_EQ(current.ctrl.Save(), saved);
    EXPECT_EQ(current.ctrl._undoDatas.size(), 5u);
    EXPECT_EQ(current.At("d5")->_playSide, ThaiChessPlaySide::Player1);
}

TEST(GameLoadTest, CountsAtTheEdgesOfTheirRulesLoad) {
    struct Edge {
        int32_t type, side, count, num;
    };
    // A count one past its limit (the game ended on it), and a piece count
    // whose start number already passes a short limit.
    for (const Edge edge : {Edge{1, 1, 64, 65}, Edge{2, 2, 8, 18}, Edge{2, 1, 1, 1}}) {
        JsonNode saved = SavedGame();
        saved["countingType"] = edge.type;
        saved["countingPlaySide"] = edge.side;
        saved["countingCount"] = edge.count;
        saved["countingNum"] = edge.num;
        ThaiChessCtrl ctrl;
        ctrl.Init();
        std::string reason;
        EXPECT_TRUE(ctrl.LoadGame(saved, reason)) << edge.count << "/" << edge.num << ": " << reason;
    }
}

// A count near the int32 limit used to overflow at the next move of the side
// not counting; now it never gets that far.
TEST(GameLoadTest, RefusedCountNeverReachesPlay) {
    JsonNode saved = SavedGame();
    saved["countingType"] = 1;
    saved["countingPlaySide"] = 1;
    saved["countingCount"] = 64;
    saved["countingNum"] = 2147483647;
    ThaiChessCtrl ctrl;
    ctrl.Init();
    ctrl.LoadDefault();
    EXPECT_FALSE(ctrl.LoadGame(saved));
    EXPECT_EQ(ctrl._data._countingNum, 0);
    EXPECT_EQ(ctrl._data._countingType, CountingType::None);
}

}  // namespace
