#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "RulesTestSupport.h"

namespace {

// Found by fuzz_game_json: a history move names its piece by "chessId" and
// its victim by "killChessId", and the loader reads an id of 0 as "no piece".
// So a loaded game with a piece whose id is 0 can be played into a position
// whose save no longer loads ("move 2 of the history does not fit the
// pieces") once that piece has moved and been captured. Either the loader refuses the id 0 (the
// game's own records number pieces from 1) or such a game must save and load
// again. Disabled until the loader settles it.
TEST(GameLoadFuzzFindingTest, DISABLED_APieceWithIdZeroIsRefusedOrItsGameSavesAndLoadsAgain) {
    const JsonNode game = TeskJson::Parse(R"({"board": {
        "p1": {"chessDatas": [{"id": 9, "type": 6, "playSide": 1, "x": 4, "y": 0},
                              {"id": 11, "type": 2, "playSide": 1, "x": 0, "y": 0}]},
        "p2": {"chessDatas": [{"id": 25, "type": 6, "playSide": 2, "x": 4, "y": 7},
                              {"id": 0, "type": 3, "playSide": 2, "x": 1, "y": 7}]}},
        "turnPlaySide": 1})");
    ThaiChessCtrl ctrl;
    ctrl.Init();
    std::string reason;
    if (!ctrl.LoadGame(game, reason)) return;  // refused: settled by the loader
    // The King e1-e2, the knight with the id 0 b8-a6, the rook a1 takes it.
    for (const auto& [id, x, y] : {std::tuple{9u, 4, 1}, std::tuple{0u, 0, 5}, std::tuple{11u, 0, 5}}) {
        ASSERT_TRUE(ctrl.StartTurn());
        const ChessMoveData* move = ctrl.GetMoveData(id, x, y);
        ASSERT_NE(move, nullptr) << "piece " << id;
        ASSERT_TRUE(ctrl.MoveChess(*move));
        ctrl.EndTurn();
    }

    ThaiChessCtrl reloaded;
    reloaded.Init();
    EXPECT_TRUE(reloaded.LoadGame(ctrl.Save(), reason)) << reason;
}

}  // namespace
