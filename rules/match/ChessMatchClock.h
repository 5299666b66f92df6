#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The time source of a match's clocks, in milliseconds from an arbitrary
// start. Offline play takes a steady clock, so that a change of the wall
// clock neither charges nor freezes a player's time; the host gives its own.
class ChessMatchClock {
public:
    virtual ~ChessMatchClock() = default;
    virtual int64_t NowMs() const = 0;
};

// The machine's monotonic clock.
class ChessSteadyClock final : public ChessMatchClock {
public:
    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static const ChessSteadyClock& Instance() {
        static const ChessSteadyClock clock;
        return clock;
    }
};

// A clock that moves only when told to (tests, replays).
class ChessManualClock final : public ChessMatchClock {
public:
    explicit ChessManualClock(int64_t startMs = 0) : _nowMs(startMs) {}
    int64_t NowMs() const override { return _nowMs.load(); }
    void Set(int64_t nowMs) { _nowMs.store(nowMs); }
    void Advance(int64_t byMs) { _nowMs.fetch_add(byMs); }

private:
    std::atomic<int64_t> _nowMs;
};
