/*
 * Plays a series of games between two engine processes and decides how each one ended. Start
 * checks the openings and brings both engines through the UCI handshake; Run then calls PlayGame
 * for each game number and adds up the results from engine 0's side. PlayGame keeps the position
 * in a RulesGame, sends it to the engine whose turn it is, and feeds the answer back until the
 * rules, the ply limit, a clock or a failing engine ends the game. A null slot in _engines means
 * that the engine has to be started again before the next game.
 */
#include "tools/match/MatchRunner.h"

#include <sstream>

#include "rules/ThaiChessFen.h"
#include "rules/search/RulesGame.h"

namespace {

// Scans the go words for a number after "movetime": "depth 8 movetime 200" gives 200. Without one,
// or when no number follows, the result is 0, which MoveTimeout takes as unknown.
int64_t MoveTimeOf(const std::string& go) {
    std::istringstream words(go);
    std::string word;
    while (words >> word) {
        if (word == "movetime") {
            int64_t value = 0;
            if (words >> value) return value;
        }
    }
    return 0;
}

// An engine's answer may be this late after its clock ran out (the time the
// pipes and the process switch take) before it loses on time.
constexpr int64_t kClockGraceMs = 50;

// Sends the whole game from its starting position, opening moves included, so the engine needs no
// memory of earlier commands and can see the positions that came before.
std::string PositionCommand(const search::RulesGame& game) {
    std::string command =
        game.StartFen() == ThaiChessFen::START_FEN ? "position startpos" : "position fen " + game.StartFen();
    if (!game.Moves().empty()) {
        command += " moves";
        for (const std::string& move : game.Moves()) command += " " + move;
    }
    return command;
}

}  // namespace

// Translates a side into an engine index: with firstEngine 1, a Player2 win belongs to engine 0.
int GameRecord::WinningEngine() const {
    if (winner == ThaiChessPlaySide::None) return -1;
    return winner == ThaiChessPlaySide::Player1 ? firstEngine : 1 - firstEngine;
}

std::string ResultText(ThaiChessPlaySide winner) {
    switch (winner) {
        case ThaiChessPlaySide::Player1:
            return "1-0";
        case ThaiChessPlaySide::Player2:
            return "0-1";
        default:
            return "1/2-1/2";
    }
}

MatchRunner::MatchRunner(MatchOptions options) : _options(std::move(options)) {}

MatchRunner::~MatchRunner() = default;

bool MatchRunner::StartEngine(int index, std::string& error) {
    const EngineConfig& config = _options.engines[index];
    // The old process is ended before its successor starts. The slot is filled again at the very
    // end, so a failed handshake leaves it null and PlayGame will try once more.
    _engines[index].reset();
    auto engine = UciProcess::Start(config.command, error);
    if (!engine) return false;
    std::string line;
    if (!engine->Send("uci") ||
        engine->WaitFor("uciok", _options.handshakeTimeout, line) != UciProcess::ReadStatus::Line) {
        error = config.name + " did not answer 'uci' with 'uciok'";
        return false;
    }
    engine->Send("setoption name UCI_Variant value makruk");
    for (const auto& [name, value] : config.options)
        engine->Send("setoption name " + name + " value " + value);
    // An engine answers "isready" once it has dealt with the commands before it, so "readyok" also
    // means that the options above have been processed.
    if (!engine->Send("isready") ||
        engine->WaitFor("readyok", _options.handshakeTimeout, line) != UciProcess::ReadStatus::Line) {
        error = config.name + " did not answer 'isready'";
        return false;
    }
    _engines[index] = std::move(engine);
    return true;
}

bool MatchRunner::Start(std::string& error) {
    // PlayGame takes the game number modulo the number of openings, so the list must not be empty.
    if (_options.openings.empty()) _options.openings.push_back(Opening{});
    for (const Opening& opening : _options.openings) {
        search::RulesGame game;
        // A trial run of each opening before any engine starts; PlayGame relies on it and does not
        // check the result of its own Set.
        if (!game.Set(opening.fen, opening.moves, error)) {
            error = "opening refused: " + error;
            return false;
        }
    }
    for (int index = 0; index < 2; ++index) {
        if (!StartEngine(index, error)) return false;
    }
    return true;
}

std::chrono::milliseconds MatchRunner::MoveTimeout(int engine) const {
    if (_options.moveTimeout.count() > 0) return _options.moveTimeout;
    const int64_t moveTime = MoveTimeOf(_options.engines[engine].go);
    // "movetime 100" allows 2300 ms; a go command without a movetime, such as "depth 8", allows
    // 60000 ms.
    return std::chrono::milliseconds(moveTime > 0 ? 3 * moveTime + 2000 : 60000);
}

// Needs a successful Start first. The returned record points into the runner's list of openings,
// so it must not outlive the runner.
GameRecord MatchRunner::PlayGame(int number) {
    GameRecord record;
    record.number = number;
    record.firstEngine = number % 2 == 0 ? 0 : 1;
    // Consecutive games share an opening while firstEngine alternates: games 0 and 1 use opening
    // 0, games 2 and 3 opening 1. With 24 openings, game 48 is back at the first.
    record.opening = &_options.openings[static_cast<size_t>(number / 2) % _options.openings.size()];

    for (int index = 0; index < 2; ++index) {
        std::string error;
        std::string line;
        // Stops at the first step that fails, so an empty slot, a dead engine and a silent one all
        // lead to StartEngine. Waiting for "readyok" also discards output left over from the
        // previous game.
        bool ready = _engines[index] && _engines[index]->Send("ucinewgame") &&
                     _engines[index]->Send("isready") &&
                     _engines[index]->WaitFor("readyok", _options.handshakeTimeout, line) ==
                         UciProcess::ReadStatus::Line;
        if (!ready) ready = StartEngine(index, error);
        if (!ready) {
            // The engine that cannot start loses without a move being played. Engine 0 is tried
            // first, so it takes the loss if neither would start.
            record.winner =
                (index == record.firstEngine) ? ThaiChessPlaySide::Player2 : ThaiChessPlaySide::Player1;
            record.reason = "EngineEnded";
            record.detail = _options.engines[index].name + " cannot be started: " + error;
            return record;
        }
    }

    search::RulesGame game;
    std::string error;
    game.Set(record.opening->fen, record.opening->moves, error);
    // The opening's plies count neither towards maxPlies nor as moves of the record.
    const size_t openingPlies = game.Moves().size();
    auto loses = [&](ThaiChessPlaySide side, const char* reason, const std::string& detail) {
        record.winner =
            side == ThaiChessPlaySide::Player1 ? ThaiChessPlaySide::Player2 : ThaiChessPlaySide::Player1;
        record.reason = reason;
        record.detail = detail;
    };

    int64_t clocks[2] = {_options.clockMs, _options.clockMs};  // by side: Player1, Player2
    const bool hasClock = _options.clockMs > 0 || _options.incrementMs > 0;
    while (true) {
        // Checked before the ply limit, so a mate on the last permitted ply still counts as a
        // mate. At the limit winner keeps its default None, which is a draw.
        if (game.End() != ThaiChessEnd::None) {
            record.winner = game.Winner();
            record.reason = std::string(ThaiChessEndName(game.End()));
            break;
        }
        if (static_cast<int>(game.Moves().size() - openingPlies) >= _options.maxPlies) {
            record.reason = "MoveLimit";
            break;
        }
        const ThaiChessPlaySide side = game.SideToMove();
        // Engine 0 is to move when it has the side on turn: with firstEngine 1, Player2 gives
        // false == false and so engine 0.
        const int engine = (side == ThaiChessPlaySide::Player1) == (record.firstEngine == 0) ? 0 : 1;
        const std::string& name = _options.engines[engine].name;
        UciProcess& process = *_engines[engine];
        std::string line;
        // A reference, so that the update at the end of the loop changes the value sent with the
        // next go.
        int64_t& clock = clocks[side == ThaiChessPlaySide::Player1 ? 0 : 1];
        std::string go = "go";
        std::chrono::milliseconds timeout = MoveTimeout(engine);
        if (hasClock) {
            const std::string increment = std::to_string(_options.incrementMs);
            go += " wtime " + std::to_string(clocks[0]) + " btime " + std::to_string(clocks[1]) + " winc " +
                  increment + " binc " + increment;
            // With clocks the remaining time replaces the limit from MoveTimeout.
            timeout = std::chrono::milliseconds(clock + kClockGraceMs);
        }
        if (!_options.engines[engine].go.empty()) go += " " + _options.engines[engine].go;
        // Taken before sending, so the time spent writing to the pipe counts as thinking time.
        const auto asked = std::chrono::steady_clock::now();
        const bool sent = process.Send(PositionCommand(game)) && process.Send(go);
        const UciProcess::ReadStatus status =
            sent ? process.WaitFor("bestmove", timeout, line) : UciProcess::ReadStatus::Closed;
        const int64_t elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
                .count();
        // Elapsed time is tested as well because an answer can be read and still be late: with
        // 1000 ms left, 1050 ms passes and 1051 ms loses. This test precedes the next one, which
        // would report the timeout as "NoAnswer".
        if (hasClock && (status == UciProcess::ReadStatus::Timeout || elapsed > clock + kClockGraceMs)) {
            game.TimeUp();
            record.winner = game.Winner();
            record.reason = std::string(ThaiChessEndName(game.End()));
            record.detail = name + " ran out of time";
            // A late answer must not reach the next game.
            _engines[engine].reset();
            break;
        }
        if (status != UciProcess::ReadStatus::Line) {
            const bool timedOut = status == UciProcess::ReadStatus::Timeout;
            loses(side, timedOut ? "NoAnswer" : "EngineEnded",
                  name + (timedOut ? " gave no move in time" : " ended"));
            // Start it again for the next game.
            _engines[engine].reset();
            break;
        }
        std::istringstream words(line);
        std::string word;
        std::string move;
        // The move is the second word of "bestmove c3c4 ponder c6c5"; what follows is ignored.
        words >> word >> move;
        if (!game.Play(move, error)) {
            loses(side, "IllegalMove", name + " played '" + move + "': " + error);
            break;
        }
        // The grace period can take the difference below zero, so it is cut off before the
        // increment: 1000 ms left, 1030 ms used and 100 ms increment leave 100 ms.
        if (hasClock) clock = std::max<int64_t>(clock - elapsed, 0) + _options.incrementMs;
    }
    record.moves.assign(game.Moves().begin() + static_cast<long>(openingPlies), game.Moves().end());
    return record;
}

// Calls onGame after the game has been counted, in order of game number. The record is a local of
// the loop, so the callback must copy whatever it wants to keep.
MatchScore MatchRunner::Run(const std::function<void(const GameRecord&)>& onGame) {
    MatchScore score;
    for (int number = 0; number < _options.games; ++number) {
        const GameRecord record = PlayGame(number);
        const int winner = record.WinningEngine();
        if (winner == 0) {
            ++score.wins;
        } else if (winner == 1) {
            ++score.losses;
        } else {
            ++score.draws;
        }
        if (onGame) onGame(record);
    }
    return score;
}
