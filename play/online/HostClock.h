#pragma once

#include <cstdint>

// The client's estimate of the host's clock. The delay is the client's
// application time minus the last server time received (START_TURN,
// SYNC_TIME); every sample replaces it. All arithmetic is 64-bit, and a
// server time more than a day from the local clock is refused as malformed,
// so no later subtraction can overflow.
class HostClock {
public:
    static constexpr int64_t MAX_OFFSET_MS = 24LL * 60 * 60 * 1000;

    // False (the estimate unchanged) for a time more than a day off.
    static bool IsPlausible(int64_t serverTimeMs, int64_t clientTimeMs);
    // Throws HostMessageError for an implausible time.
    void CalcDelayTime(int64_t serverTimeMs, int64_t clientTimeMs);
    int64_t GetDelayTime() const { return _delayTimeMs; }
    int64_t GetServerTime(int64_t clientTimeMs) const { return clientTimeMs - _delayTimeMs; }
    void Reset() { _delayTimeMs = 0; }

    // The remaining time of a turn that started at `turnStartMs` with
    // `thinkTimeMs` left, at `serverNowMs`; may be negative (the display
    // shows 0).
    static int64_t Remaining(int64_t thinkTimeMs, int64_t turnStartMs, int64_t serverNowMs);

private:
    int64_t _delayTimeMs = 0;
};
