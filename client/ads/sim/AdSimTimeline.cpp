#include "client/ads/sim/AdSimTimeline.h"

void AdSimTimeline::Schedule(int64_t delayMs, std::function<void()> action) {
    if (delayMs < 0) delayMs = 0;
    _actions.emplace(std::make_pair(_nowMs + delayMs, ++_serial), std::move(action));
}

void AdSimTimeline::Update(int64_t nowMs) {
    if (!_hasNow) {
        _hasNow = true;
        std::map<std::pair<int64_t, uint64_t>, std::function<void()>> shifted;
        for (auto& [key, action] : _actions)
            shifted.emplace(std::make_pair(key.first + nowMs, key.second), std::move(action));
        _actions = std::move(shifted);
    }
    // One at a time at its own due time, so that what an action schedules
    // counts from when it fell due, not from this step.
    while (!_actions.empty() && _actions.begin()->first.first <= nowMs) {
        auto it = _actions.begin();
        if (it->first.first > _nowMs) _nowMs = it->first.first;
        std::function<void()> action = std::move(it->second);
        _actions.erase(it);
        action();
    }
    if (nowMs > _nowMs) _nowMs = nowMs;
}
