#pragma once

#include <cstdint>
#include <functional>
#include <map>

// Actions of a simulated network, each due some milliseconds after it was
// scheduled, run by Update in the order they fall due. Time is whatever the
// caller passes to Update (the engine's clock in the game, a hand-moved one
// in tests); actions scheduled before the first Update count from it.
class AdSimTimeline {
public:
    void Schedule(int64_t delayMs, std::function<void()> action);
    // Runs every action due by `nowMs` in order, each at its own due time;
    // what they schedule runs in the same Update when it falls due by then.
    void Update(int64_t nowMs);
    size_t GetPendingCount() const { return _actions.size(); }

private:
    bool _hasNow = false;
    int64_t _nowMs = 0;
    uint64_t _serial = 0;
    // (due time, serial): equal times keep the order of scheduling.
    std::map<std::pair<int64_t, uint64_t>, std::function<void()>> _actions;
};
