#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "rules/ThaiChessRandom.h"
#include "rules/search/SearchPosition.h"

namespace searchtest {

// The rules engine's legal moves of the side to move, as sorted move texts
// (with the promotion suffix, as the fast position writes them).
inline std::vector<std::string> RulesMoveTexts(ThaiChessCtrl& ctrl) {
    std::vector<std::string> texts;
    for (const ChessMoveData& moveData : ctrl._movableDatas) {
        std::string text = ThaiChessNotation::MoveDataText(moveData);
        if (moveData._isPromote) text += 'm';
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

inline std::vector<std::string> FastMoveTexts(const search::Position& position) {
    search::MoveList moves;
    position.GenerateLegal(moves);
    std::vector<std::string> texts;
    for (const search::Move move : moves) texts.push_back(move.Text());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Positions met along random games played by the rules engine from the
// start: captures are preferred half of the time so that games reach
// promotions, checks and bare endings; the side to move starts a draw
// count whenever it may (as the computer player does).
inline std::vector<std::string> RandomGamePositions(uint64_t seed, int games, int maxPlies) {
    ThaiChessRandom random(seed);
    std::vector<std::string> fens;
    for (int game = 0; game < games; ++game) {
        ThaiChessCtrl ctrl;
        ctrl.Init();
        ctrl.LoadDefault();
        for (int ply = 0; ply < maxPlies; ++ply) {
            if (!ctrl.StartTurn() || ctrl._data._end != ThaiChessEnd::None) break;
            std::string fen;
            std::string error;
            if (ThaiChessFen::Write(ctrl._data, fen, error)) fens.push_back(fen);
            std::vector<const ChessMoveData*> captures;
            for (const ChessMoveData& moveData : ctrl._movableDatas) {
                if (moveData._killChessData) captures.push_back(&moveData);
            }
            const ChessMoveData* chosen = nullptr;
            if (!captures.empty() && random.Range(0, 2) == 0) {
                chosen = captures[random.Range(0, static_cast<int32_t>(captures.size()))];
            } else {
                chosen =
                    &ctrl._movableDatas[random.Range(0, static_cast<int32_t>(ctrl._movableDatas.size()))];
            }
            if (!ctrl.MoveChess(*chosen)) break;
            ctrl.EndTurn();
        }
    }
    return fens;
}

}  // namespace searchtest
