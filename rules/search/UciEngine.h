#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "rules/search/Player.h"
#include "rules/search/RulesGame.h"

namespace search {

// The engine behind the Universal Chess Interface, variant makruk. Commands
// arrive one line at a time on the caller's thread; a search runs on its own
// thread and is stopped, and its thread joined, before any command that
// changes the game or the options, and at "quit". Every line out goes
// through `write` (one call per line, never two at once).
class UciEngine {
public:
    using Writer = std::function<void(const std::string& line)>;

    explicit UciEngine(Writer write);
    ~UciEngine();
    UciEngine(const UciEngine&) = delete;
    UciEngine& operator=(const UciEngine&) = delete;

    // Handles one command line; false once "quit" has been handled.
    bool Handle(std::string_view line);
    // Stops a running search (its best move is still sent) and waits for it.
    void StopSearch();

    const RulesGame& Game() const { return _game; }

private:
    void Send(const std::string& line);
    void SendIdentity();
    void SetOption(std::string_view arguments);
    void SetPosition(std::string_view arguments);
    void Go(std::string_view arguments);
    void Perft(int depth);
    void Search(SearchLimits limits);
    void SendInfo(const SearchInfo& info);

    Writer _write;
    std::mutex _writeMutex;

    RulesGame _game;
    int _level = 1;
    uint64_t _seed = 0;
    std::unique_ptr<Player> _player;

    std::thread _searchThread;
    std::atomic<bool> _stop{false};
    // "go infinite" and "go ponder" hold the best move back until "stop" or
    // "ponderhit".
    std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    bool _holdBestMove = false;
};

}  // namespace search
