#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/ThaiChessCtrl.h"
#include "rules/search/SearchPosition.h"

namespace search {

// One game kept by the rules engine for engines that speak in move texts:
// a start position, the moves played, the draw counts started by the
// counting policy, and the same game as a fast position for search. After
// every change the turn of the side to move has been started: its legal
// moves are listed and the end test has run.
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
    // Moves are taken after a drawn end too (a UCI tool may go on); the end
    // test then runs again on the new position.
    bool Play(std::string_view text, std::string& error);

    // The side to move has run out of time: the game ends as the rules
    // engine ends it (no winner when the winner would be the counting side).
    void TimeUp() { _ctrl->PlayerTimeup(_ctrl->_data._turnPlaySide); }

    ThaiChessCtrl& Ctrl() { return *_ctrl; }
    const ThaiChessCtrl& Ctrl() const { return *_ctrl; }
    const Position& FastPosition() const { return _position; }
    ThaiChessEnd End() const { return _ctrl->_data._end; }
    ThaiChessPlaySide Winner() const { return _ctrl->_data._winPlaySide; }
    ThaiChessPlaySide SideToMove() const { return _ctrl->_data._turnPlaySide; }
    // Texts of the moves played, with promotion suffixes.
    const std::vector<std::string>& Moves() const { return _moves; }
    const std::string& StartFen() const { return _startFen; }

private:
    struct Unset {};
    explicit RulesGame(Unset) {}
    bool StartTurn(std::string& error);

    std::unique_ptr<ThaiChessCtrl> _ctrl;
    Position _position;
    std::vector<std::string> _moves;
    std::string _startFen;
};

}  // namespace search
