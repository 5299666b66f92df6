#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/ThaiChessCtrl.h"
#include "rules/match/ChessMatchSession.h"
#include "rules/search/SearchPosition.h"

namespace search {

// One game for engines that speak in move texts, run by a match session of
// the rules engine (turns, the end test, counts entered in the history): a
// start position, the moves played, the draw counts the counting policy
// starts for the engines, and the same game as a fast position for search.
// After every change the turn of the side to move has been started: its
// legal moves are listed and the end test has run. The session is untimed;
// whoever keeps clocks calls TimeUp.
class RulesGame {
public:
    RulesGame();
    RulesGame(RulesGame&&) noexcept;
    RulesGame& operator=(RulesGame&&) noexcept;
    ~RulesGame();

    // The start position (`fen` empty) or `fen`, then `moves`; all or
    // nothing: on a refused FEN or move `error` says which and this game is
    // unchanged.
    bool Set(std::string_view fen, const std::vector<std::string>& moves, std::string& error);

    // Plays a legal move of the side to move ("a3a4", a promotion with or
    // without its "m"). Refused, with nothing changed, when it is not legal.
    // A move after a drawn end is taken too (a UCI tool with other draw rules
    // may go on) and the end test runs again on the new position; after a
    // checkmate or a time-up nothing more is played.
    bool Play(std::string_view text, std::string& error);

    // The side to move has run out of time: the game ends as the rules
    // engine ends it (no winner when the winner would be the counting side).
    void TimeUp();

    ThaiChessCtrl& Ctrl() { return _session->GetCtrl(); }
    const ThaiChessCtrl& Ctrl() const { return _session->GetCtrl(); }
    const Position& FastPosition() const { return _position; }
    ThaiChessEnd End() const { return Ctrl()._data._end; }
    ThaiChessPlaySide Winner() const { return Ctrl()._data._winPlaySide; }
    ThaiChessPlaySide SideToMove() const { return Ctrl()._data._turnPlaySide; }
    // Texts of the moves played, with promotion suffixes.
    const std::vector<std::string>& Moves() const { return _moves; }
    const std::string& StartFen() const { return _startFen; }

private:
    struct Unset {};
    explicit RulesGame(Unset) {}
    bool StartTurn(std::string& error);
    bool PlayPastTheEnd(const Move& move, std::string& error);
    void SyncCounting();

    std::unique_ptr<ChessMatchSession> _session;
    Position _position;
    std::vector<std::string> _moves;
    std::string _startFen;
};

}  // namespace search
