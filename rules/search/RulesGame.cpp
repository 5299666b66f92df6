#include "rules/search/RulesGame.h"

#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "rules/search/CountingPolicy.h"

namespace search {

RulesGame::RulesGame() : _ctrl(std::make_unique<ThaiChessCtrl>()) {
    std::string error;
    Set("", {}, error);
}

RulesGame::RulesGame(RulesGame&&) noexcept = default;
RulesGame& RulesGame::operator=(RulesGame&&) noexcept = default;
RulesGame::~RulesGame() = default;

bool RulesGame::Set(std::string_view fen, const std::vector<std::string>& moves, std::string& error) {
    RulesGame game{Unset{}};
    game._ctrl = std::make_unique<ThaiChessCtrl>();
    game._ctrl->Init();
    game._startFen = fen.empty() ? std::string(ThaiChessFen::START_FEN) : std::string(fen);
    if (!ThaiChessFen::Load(*game._ctrl, game._startFen, error)) {
        error = "bad FEN: " + error;
        return false;
    }
    if (!game._position.SetFromGame(game._ctrl->_data, error) || !game.StartTurn(error)) return false;
    for (const std::string& move : moves) {
        if (!game.Play(move, error)) return false;
    }
    *this = std::move(game);
    return true;
}

bool RulesGame::StartTurn(std::string& error) {
    _ctrl->ClearEnd();
    if (!_ctrl->StartTurn()) {
        error = "the legal moves cannot be computed";
        return false;
    }
    if (_ctrl->_data._end == ThaiChessEnd::None &&
        CountingPolicy::StartIfWanted(*_ctrl) != CountingType::None) {
        const ChessGameData& data = _ctrl->_data;
        Counting counting;
        counting.type = data._countingType;
        counting.side = data._countingPlaySide == ThaiChessPlaySide::Player2 ? Black : White;
        counting.limit = data._countingCount;
        counting.number = data._countingNum;
        _position.SetCounting(counting);
    }
    return true;
}

bool RulesGame::Play(std::string_view text, std::string& error) {
    const Move move = _position.FindLegalMove(text);
    const ChessMoveData* moveData = nullptr;
    if (!move.IsNone()) {
        const ThaiChessNotation::MoveText squares{{FileOf(move.From()), RankOf(move.From())},
                                                  {FileOf(move.To()), RankOf(move.To())}};
        moveData = ThaiChessNotation::FindMove(_ctrl->_movableDatas, squares);
    }
    if (!moveData) {
        error = "illegal move " + std::string(text);
        return false;
    }
    if (!_ctrl->MoveChess(*moveData)) {
        error = "the rules engine refused " + std::string(text);
        return false;
    }
    _ctrl->EndTurn();
    _position.MakeMove(move);
    _moves.push_back(move.Text());
    return StartTurn(error);
}

}  // namespace search
