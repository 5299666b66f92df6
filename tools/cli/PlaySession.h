#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessNotation.h"
#include "rules/match/ChessMatchSession.h"

// A game in the terminal: a person against the computer, or two people on
// one terminal. Moves are typed in coordinate notation; named commands start
// a count, offer or declare a draw, concede, take back, and quit. The match
// itself runs in a ChessMatchSession; this class reads commands and prints.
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
    PlaySession(std::istream& in, std::ostream& out, Options options, ThaiChessAI::RandomRange randomRange,
                const ChessMatchClock& clock);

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
    // Charges the running clock; true when the side to move's time ran out
    // (the game has then ended).
    bool ChargeClock();

    bool IsOver() const { return _session.IsOver(); }
    bool IsComputerTurn() const { return _session.IsComputerTurn(); }
    ThaiChessPlaySide TurnSide() const { return _session.GetTurnPlaySide(); }
    // The side the person at the terminal acts for.
    ThaiChessPlaySide Requester() const { return _options.isLocal ? TurnSide() : _options.humanSide; }
    static ChessMatchPolicy PolicyOf(const Options& options);
    std::string SideLabel(ThaiChessPlaySide side) const;
    std::string CountText() const;
    std::string Prompt() const;

    std::istream& _in;
    std::ostream& _out;
    Options _options;
    ChessMatchSession _session;
    const ThaiChessCtrl& _ctrl;
    ThaiChessAI _ai;
};
