#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessNotation.h"

// A game in the terminal: a person against the computer, or two people on
// one terminal. Moves are typed in coordinate notation; named commands start
// a count, offer or declare a draw, concede, take back, and quit.
class PlaySession {
public:
    struct Options {
        // The person's side against the computer.
        ThaiChessPlaySide humanSide = ThaiChessPlaySide::Player1;
        // Two people on one terminal.
        bool isLocal = false;
        // Think time per side; 0 plays without a clock.
        int32_t timeMinutes = 0;
        // Starting position; empty for the standard one.
        std::string fen;
    };
    // Milliseconds of a steady clock.
    using NowMs = std::function<int64_t()>;

    PlaySession(std::istream& in, std::ostream& out, Options options, ThaiChessAI::RandomRange randomRange,
                NowMs nowMs);

    // 0 when the players quit or the input ends; 1 when the position cannot
    // be loaded or the rules engine fails.
    int Run();

private:
    enum class InputResult { Continue, Quit, Fail };

    bool StartTurn();
    void ShowPosition();
    void ShowEnd();
    bool PlayComputer();
    InputResult HandleInput(const std::string& line);
    InputResult HandleGameOverInput(const std::string& command);
    InputResult PlayHumanMove(const std::string& text);
    void StartCount();
    void ShowCountStarted(ThaiChessPlaySide side);
    void DeclareAdvantagedDraw();
    void Concede();
    InputResult Undo();
    void ShowHelp();
    // Charges the time since the last charge to the side to move; true when
    // its time ran out (the game has then ended).
    bool ChargeClock();

    bool IsOver() const { return _ctrl._data._end != ThaiChessEnd::None; }
    bool IsComputerTurn() const;
    ThaiChessPlaySide TurnSide() const { return _ctrl._data._turnPlaySide; }
    std::string SideLabel(ThaiChessPlaySide side) const;
    std::string CountText() const;
    std::string Prompt() const;

    std::istream& _in;
    std::ostream& _out;
    Options _options;
    NowMs _nowMs;
    ThaiChessCtrl _ctrl;
    ThaiChessAI _ai;
    int64_t _clockMarkMs = 0;
};
