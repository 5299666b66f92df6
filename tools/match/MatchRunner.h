#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/ThaiChessEnums.h"
#include "tools/match/Openings.h"
#include "tools/match/UciProcess.h"

// One engine of a match: how to start it, the options it is given after
// "UCI_Variant makruk", and what follows "go" on each of its moves.
struct EngineConfig {
    std::string name;
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> options;
    std::string go = "movetime 100";
};

struct MatchOptions {
    EngineConfig engines[2];
    int games = 2;
    // A game still running after this many plies is drawn.
    int maxPlies = 600;
    // Longest wait for a move; 0 derives it from the go command (three
    // times its movetime plus two seconds, else one minute).
    std::chrono::milliseconds moveTimeout{0};
    // A clock per side: each starts with `clockMs`, gains `incrementMs`
    // after each of its moves, and is sent with every "go" (wtime, btime,
    // winc, binc, then the engine's own go words). An engine whose clock
    // runs out loses on time. 0 plays without clocks.
    int64_t clockMs = 0;
    int64_t incrementMs = 0;
    // Longest wait for "uciok" and "readyok".
    std::chrono::milliseconds handshakeTimeout{15000};
    std::vector<Opening> openings = BalancedOpenings();
};

// How one game ended, judged by the rules engine.
struct GameRecord {
    int number = 0;
    int firstEngine = 0;  // the engine playing Player1 (it moves first from the start)
    const Opening* opening = nullptr;
    std::vector<std::string> moves;  // after the opening
    ThaiChessPlaySide winner = ThaiChessPlaySide::None;
    // The rules engine's end ("Checkmate", "Timeup", ...) or the judge's: "IllegalMove",
    // "NoAnswer", "EngineEnded", "MoveLimit".
    std::string reason;
    std::string detail;

    // The engine that won, or -1 for a draw.
    int WinningEngine() const;
};

struct MatchScore {
    int wins = 0;  // of engine 0
    int losses = 0;
    int draws = 0;
};

// Plays the games between two UCI engines from the openings in turn, each
// opening twice with colours swapped, and judges every move with the rules
// engine (a move it refuses loses, as does no answer in time or an engine
// that ends). Draw counts are started for the engines by the counting
// policy. An engine that fails is started again for the next game.
class MatchRunner {
public:
    explicit MatchRunner(MatchOptions options);
    ~MatchRunner();

    // False with `error` when an engine cannot be started or does not
    // answer the handshake, or an opening is not legal.
    bool Start(std::string& error);
    GameRecord PlayGame(int number);
    MatchScore Run(const std::function<void(const GameRecord&)>& onGame);

private:
    bool StartEngine(int index, std::string& error);
    std::chrono::milliseconds MoveTimeout(int engine) const;

    MatchOptions _options;
    std::unique_ptr<UciProcess> _engines[2];
};

// "1-0", "0-1" or "1/2-1/2" from Player1's side.
std::string ResultText(ThaiChessPlaySide winner);
