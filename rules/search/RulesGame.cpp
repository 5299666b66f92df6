#include "rules/search/RulesGame.h"

#include "rules/ChessData.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "rules/search/CountingPolicy.h"

namespace search {
namespace {

std::unique_ptr<ChessMatchSession> NewSession() {
    // Both sides are engines: every request is the side to move's.
    return std::make_unique<ChessMatchSession>(ChessMatchPolicy::OneDevice(), ChessSteadyClock::Instance());
}

}  // namespace

RulesGame::RulesGame() {
    std::string error;
    Set("", {}, error);
}

RulesGame::RulesGame(RulesGame&&) noexcept = default;
RulesGame& RulesGame::operator=(RulesGame&&) noexcept = default;
RulesGame::~RulesGame() = default;

bool RulesGame::Set(std::string_view fen, const std::vector<std::string>& moves, std::string& error) {
    RulesGame game{Unset{}};
    game._session = NewSession();
    game._startFen = fen.empty() ? std::string(ThaiChessFen::START_FEN) : std::string(fen);
    if (!game._session->LoadFen(game._startFen, error, false)) {
        error = "bad FEN: " + error;
        return false;
    }
    if (!game._position.SetFromGame(game.Ctrl()._data, error) || !game.StartTurn(error)) return false;
    for (const std::string& move : moves) {
        if (!game.Play(move, error)) return false;
    }
    *this = std::move(game);
    return true;
}

void RulesGame::SyncCounting() {
    const ChessGameData& data = Ctrl()._data;
    Counting counting;
    if (data.IsCounting()) {
        counting.type = data._countingType;
        counting.side = data._countingPlaySide == ThaiChessPlaySide::Player2 ? Black : White;
        counting.limit = data._countingCount;
        counting.number = data._countingNum;
    }
    _position.SetCounting(counting);
}

bool RulesGame::StartTurn(std::string& error) {
    if (!_session->StartTurn() && !_session->IsOver()) {
        error = "the legal moves cannot be computed";
        return false;
    }
    if (End() == ThaiChessEnd::Error) {
        error = "the legal moves cannot be computed";
        return false;
    }
    if (!_session->IsOver() && CountingPolicy::WantsCount(Ctrl())) {
        _session->StartCount(SideToMove());
        SyncCounting();
    }
    return true;
}

bool RulesGame::PlayPastTheEnd(const Move& move, std::string& error) {
    // The session takes no move once the game is over, and a turn start on
    // this position would find the same draw again. The move goes to the
    // rules engine directly (its legal moves were listed before the end test
    // ran); the session then starts the next turn as usual.
    ThaiChessCtrl& ctrl = Ctrl();
    const ThaiChessNotation::MoveText squares{{FileOf(move.From()), RankOf(move.From())},
                                              {FileOf(move.To()), RankOf(move.To())}};
    const ChessMoveData* moveData = ThaiChessNotation::FindMove(ctrl._movableDatas, squares);
    if (!moveData) {
        error = "illegal move " + move.Text();
        return false;
    }
    const ChessMoveData played = *moveData;
    ctrl.ClearEnd();
    if (!ctrl.MoveChess(played)) {
        error = "the rules engine refused " + move.Text();
        return false;
    }
    ctrl.EndTurn();
    return true;
}

bool RulesGame::Play(std::string_view text, std::string& error) {
    const Move move = _position.FindLegalMove(text);
    if (move.IsNone()) {
        error = "illegal move " + std::string(text);
        return false;
    }
    if (_session->IsOver()) {
        if (End() == ThaiChessEnd::Checkmate || End() == ThaiChessEnd::Timeup ||
            End() == ThaiChessEnd::Error) {
            error = "the game is over (" + std::string(ThaiChessEndName(End())) + ")";
            return false;
        }
        if (!PlayPastTheEnd(move, error)) return false;
    } else {
        const ChessData* piece = Ctrl()._board.GetChessDataOnBoard(FileOf(move.From()), RankOf(move.From()));
        const ChessMatchRefusal refusal =
            piece ? _session->Move(SideToMove(), piece->_id, FileOf(move.To()), RankOf(move.To()))
                  : ChessMatchRefusal::IllegalMove;
        if (refusal != ChessMatchRefusal::None) {
            error = "the rules engine refused " + std::string(text) + ": " +
                    std::string(ChessMatchRefusalName(refusal));
            return false;
        }
    }
    _position.MakeMove(move);
    _moves.push_back(move.Text());
    return StartTurn(error);
}

void RulesGame::TimeUp() {
    if (_session->IsOver()) return;
    // The rules engine decides the winner of a time-up (the counting rule
    // included); the session then records that end.
    ThaiChessCtrl& ctrl = Ctrl();
    ctrl.PlayerTimeup(SideToMove());
    const ThaiChessPlaySide winner = ctrl._data._winPlaySide;
    ctrl.ClearEnd();
    _session->DeclareEnd(ThaiChessEnd::Timeup, winner);
    // A session that already recorded an end (a game played on past a draw)
    // records no second one; the rules engine's record still ends.
    if (!_session->IsOver()) ctrl.PlayerTimeup(SideToMove());
}

}  // namespace search
