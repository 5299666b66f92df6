/*
 * Measures how far the host's clock lies from the local one and computes turn time from host
 * times.
 */
#include "play/online/HostClock.h"

#include <string>

#include "play/online/HostMessages.h"

bool HostClock::IsPlausible(int64_t serverTimeMs, int64_t clientTimeMs) {
    int64_t diff = 0;
    if (__builtin_sub_overflow(clientTimeMs, serverTimeMs, &diff)) return false;
    return diff <= MAX_OFFSET_MS && diff >= -MAX_OFFSET_MS;
}

void HostClock::CalcDelayTime(int64_t serverTimeMs, int64_t clientTimeMs) {
    if (!IsPlausible(serverTimeMs, clientTimeMs))
        throw HostMessageError("a server time more than a day from the local clock: " +
                               std::to_string(serverTimeMs));
    // Cannot overflow, as the check has just bounded this difference; a refused sample leaves the
    // old delay.
    _delayTimeMs = clientTimeMs - serverTimeMs;
}

int64_t HostClock::Remaining(int64_t thinkTimeMs, int64_t turnStartMs, int64_t serverNowMs) {
    int64_t elapsed = 0;
    if (__builtin_sub_overflow(serverNowMs, turnStartMs, &elapsed)) return 0;
    int64_t remaining = 0;
    // On overflow the sign of elapsed decides: 0 after the start, the full time before it.
    if (__builtin_sub_overflow(thinkTimeMs, elapsed, &remaining)) return elapsed > 0 ? 0 : thinkTimeMs;
    return remaining;
}
