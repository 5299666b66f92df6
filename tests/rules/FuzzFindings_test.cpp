#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "RulesTestSupport.h"

namespace {

// Two Kings, a Player1 rook on a1 and a Player2 knight on b8 with the given id.
JsonNode GameWithKnightId(uint32_t knightId) {
    JsonNode game = TeskJson::Parse(R"({"board": {
        "p1": {"chessDatas": [{"id": 9, "type": 6, "playSide": 1, "x": 4, "y": 0},
                              {"id": 11, "type": 2, "playSide": 1, "x": 0, "y": 0}]},
        "p2": {"chessDatas": [{"id": 25, "type": 6, "playSide": 2, "x": 4, "y": 7},
                              {"id": 0, "type": 3, "playSide": 2, "x": 1, "y": 7}]}},
        "turnPlaySide": 1})");
    game["board"]["p2"]["chessDatas"][1]["id"] = knightId;
    return game;
}

// Found by fuzz_game_json: a history move names its piece by "chessId" and
// its victim by "killChessId", and an id of 0 reads back as "no piece". A
// game holding a piece with the id 0 could be played into a position whose
// save no longer loads ("move 2 of the history does not fit the pieces")
// once that piece had moved and been captured. The loader refuses the id 0;
// the same game with the knight numbered as the game's own writers number
// pieces (from 1) plays, saves and loads again.
TEST(GameLoadFuzzFindingTest, APieceWithIdZeroIsRefusedAndTheRenumberedGameSavesAndLoadsAgain) {
    ThaiChessCtrl refused;
    refused.Init();
    std::string reason;
    EXPECT_FALSE(refused.LoadGame(GameWithKnightId(0), reason));
    EXPECT_EQ(reason, "a piece has the id 0");

    ThaiChessCtrl ctrl;
    ctrl.Init();
    ASSERT_TRUE(ctrl.LoadGame(GameWithKnightId(26), reason)) << reason;
    // The King e1-e2, the knight b8-a6, the rook a1 takes it.
    for (const auto& [id, x, y] : {std::tuple{9u, 4, 1}, std::tuple{26u, 0, 5}, std::tuple{11u, 0, 5}}) {
        ASSERT_TRUE(ctrl.StartTurn());
        const ChessMoveData* move = ctrl.GetMoveData(id, x, y);
        ASSERT_NE(move, nullptr) << "piece " << id;
        ASSERT_TRUE(ctrl.MoveChess(*move));
        ctrl.EndTurn();
    }
    ThaiChessCtrl reloaded;
    reloaded.Init();
    EXPECT_TRUE(reloaded.LoadGame(ctrl.Save(), reason)) << reason;
    EXPECT_EQ(reloaded.Save(), ctrl.Save());
}

// The loader's refusal of the id 0 relies on every writer of games numbering
// pieces from 1: the start position, and positions read from FEN (the host's
// rooms and the tools start from these). Each saves into a game that loads.
TEST(GameLoadFuzzFindingTest, TheGamesOwnWritersNeverUseTheIdZero) {
    ThaiChessCtrl start;
    start.Init();
    start.LoadDefault();
    FenGame promoted("s3k3/1n6/8/r3M~3/8/1P6/NP1M4/R2SKR1N b - - 5 40");
    ASSERT_TRUE(promoted.loaded);
    for (const ThaiChessCtrl* ctrl : {&start, &promoted.ctrl}) {
        for (const ChessPlayerData* side : {&ctrl->_data._board._p1Data, &ctrl->_data._board._p2Data})
            for (const auto& piece : side->_chessDatas) EXPECT_NE(piece->_id, 0u);
        ThaiChessCtrl reloaded;
        reloaded.Init();
        std::string reason;
        EXPECT_TRUE(reloaded.LoadGame(ctrl->Save(), reason)) << reason;
    }
}

}  // namespace
