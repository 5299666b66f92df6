#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"

// A controller set up from a FEN, with helpers to play moves written in
// coordinate notation through the normal turn cycle.
class FenGame {
public:
    explicit FenGame(std::string_view fen = ThaiChessFen::START_FEN) {
        ctrl.Init();
        std::string error;
        loaded = ThaiChessFen::Load(ctrl, fen, error);
        EXPECT_TRUE(loaded) << fen << ": " << error;
    }

    // Starts the turn and returns the legal moves as text.
    std::string Legal() {
        EXPECT_TRUE(ctrl.StartTurn());
        return ThaiChessNotation::MoveListText(ctrl._movableDatas);
    }

    // StartTurn, find the move, MoveChess, EndTurn. Fails the test when the
    // move is not legal.
    void Play(std::string_view move) {
        ASSERT_TRUE(ctrl.StartTurn());
        const auto text = ThaiChessNotation::ParseMove(move);
        ASSERT_TRUE(text.has_value()) << move;
        const ChessMoveData* moveData = ThaiChessNotation::FindMove(ctrl._movableDatas, *text);
        ASSERT_NE(moveData, nullptr) << move << " is not legal; legal: "
                                     << ThaiChessNotation::MoveListText(ctrl._movableDatas);
        ASSERT_TRUE(ctrl.MoveChess(*moveData));
        ctrl.EndTurn();
    }

    void PlayAll(const std::vector<std::string_view>& moves) {
        for (std::string_view move : moves) {
            Play(move);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    ChessData* At(std::string_view square) {
        const auto parsed = ThaiChessNotation::ParseSquare(square);
        return parsed ? ctrl._board.GetChessDataOnBoard(parsed->_x, parsed->_y) : nullptr;
    }

    ThaiChessCtrl ctrl;
    bool loaded = false;
};

// Everything a take-back or a refused load must leave as it was: every piece
// field, both sides' flags and clocks, the turn, the end and the count, the
// history (its length and newest entries: a take-back only ever removes from
// its end), the repetition window with its counts and which record is
// current, and the grid square by square. Written compactly so that long
// random games can compare it after every move.
inline std::string StateDump(const ThaiChessCtrl& ctrl) {
    const ChessGameData& data = ctrl._data;
    auto number = [](auto value) { return std::to_string(static_cast<int64_t>(value)); };
    std::string dump = "pieces";
    for (const ChessPlayerData* side : {&data._board._p1Data, &data._board._p2Data}) {
        for (const auto& piece : side->_chessDatas) {
            dump += " " + number(piece->_id) + ":" + number(piece->_playSide) + number(piece->_type) +
                    number(piece->_isDead) + number(piece->_isPromote) + "@" + number(piece->_x) + "," +
                    number(piece->_y);
        }
        dump += " | check " + number(side->_isKingCheck) + " time " + number(side->_thinkTime) + " king " +
                (side->_kingChessData ? number(side->_kingChessData->_id) : "none") + " |";
    }
    dump += "\nturn " + number(data._turnPlaySide) + " end " + number(data._end) + " win " +
            number(data._winPlaySide) + " count " + number(data._countingType) + "/" +
            number(data._countingPlaySide) + " " + number(data._countingNum) + " of " +
            number(data._countingCount);
    const auto& hist = data._board._histActionDatas;
    dump += "\nhistory " + std::to_string(hist.size());
    for (size_t i = hist.size() > 2 ? hist.size() - 2 : 0; i < hist.size(); ++i)
        dump += " " + TeskJson::ToText(hist[i]->ToJson());
    const auto& patterns = ctrl._data._board._patternDatas;
    dump += "\npatterns";
    for (size_t i = 0; i < patterns.size(); ++i) {
        dump += " [" + std::to_string(patterns[i]->_count) + " by " +
                std::to_string(static_cast<int32_t>(patterns[i]->_playSide)) + ":";
        for (const auto& [id, piece] : patterns[i]->_chessDataDic) {
            dump += " " + std::to_string(id) + "@" + std::to_string(piece._x) + std::to_string(piece._y);
        }
        dump += "]";
        if (patterns[i].get() == ctrl._board.GetPatternData()) dump += " <- current";
    }
    if (!ctrl._board.GetPatternData()) dump += " (no current record)";
    dump += "\ngrid";
    for (int32_t y = 0; y < ThaiChessBoard::BOARD_SIZE; ++y) {
        for (int32_t x = 0; x < ThaiChessBoard::BOARD_SIZE; ++x) {
            const ChessData* piece = ctrl._board.GetChessDataOnBoard(x, y);
            dump += " " + std::to_string(piece ? piece->_id : 0);
        }
    }
    return dump;
}
