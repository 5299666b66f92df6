/*
 * Counts events per key in fixed windows held in one map under one mutex. Allows only looks, Count
 * always adds, and TryCount checks and adds under a single lock, so two callers cannot both take
 * the last place.
 */
#include "server/common/RateLimiter.h"

RateLimiter::RateLimiter(const TeskClock& clock, int32_t limit, int64_t windowTicks)
    : _clock(clock), _limit(limit), _windowTicks(windowTicks) {}

// The caller must hold _lock. A window that has ended counts as 0 even while its entry is still in
// the map.
int32_t RateLimiter::CurrentCount(const std::string& key, int64_t now) const {
    auto it = _windows.find(key);
    if (it == _windows.end() || now - it->second.startTick >= _windowTicks) return 0;
    return it->second.count;
}

bool RateLimiter::Allows(std::string_view key) const {
    std::lock_guard guard(_lock);
    return CurrentCount(std::string(key), _clock.UtcNowTick()) < _limit;
}

void RateLimiter::Count(std::string_view key) {
    std::lock_guard guard(_lock);
    int64_t now = _clock.UtcNowTick();
    Window& window = _windows[std::string(key)];
    // A count of 0 marks an entry that operator[] has just made, whose startTick means nothing
    // yet.
    if (window.count == 0 || now - window.startTick >= _windowTicks) {
        window.startTick = now;
        window.count = 0;
    }
    ++window.count;
    DropEnded(now);
}

bool RateLimiter::TryCount(std::string_view key) {
    std::lock_guard guard(_lock);
    int64_t now = _clock.UtcNowTick();
    Window& window = _windows[std::string(key)];
    if (window.count == 0 || now - window.startTick >= _windowTicks) {
        window.startTick = now;
        window.count = 0;
    }
    if (window.count >= _limit) return false;
    ++window.count;
    DropEnded(now);
    return true;
}

void RateLimiter::Reset(std::string_view key) {
    std::lock_guard guard(_lock);
    _windows.erase(std::string(key));
}

void RateLimiter::DropEnded(int64_t now) {
    if (_windows.size() < _sweepAt) return;
    for (auto it = _windows.begin(); it != _windows.end();) {
        if (now - it->second.startTick >= _windowTicks) {
            it = _windows.erase(it);
        } else {
            ++it;
        }
    }
    // Doubling spreads the cost of full sweeps: with 3000 live keys the next one waits for 6000
    // entries.
    _sweepAt = std::max<size_t>(1024, _windows.size() * 2);
}
