#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// One tick is 100 nanoseconds.
using TeskTicks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// A UTC moment with tick precision (system_clock's epoch is 1970-01-01 UTC).
using TeskUtcTime = std::chrono::time_point<std::chrono::system_clock, TeskTicks>;

// Time conversions. A tick value counts ticks since 0001-01-01T00:00:00 UTC
// (proleptic Gregorian calendar); the valid range is MinTick..MaxTick, the
// years 1 to 9999. Functions that depend on "now" take the moment as an
// argument; UtcNow() reads the system clock (inject a TeskClock where a caller
// must be testable).
class TeskDateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    static constexpr int64_t UnixEpochTick = 621'355'968'000'000'000;  // 1970-01-01T00:00:00 UTC
    static constexpr TeskUtcTime UnixEpoch{};
    static constexpr int64_t MinTick = 0;                          // 0001-01-01T00:00:00
    static constexpr int64_t MaxTick = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

    // (tick - UnixEpochTick) / 10,000,000, truncated toward zero.
    static int64_t TickToUnixSec(int64_t tick);
    static int64_t UnixSecToTick(int64_t unixSec);
    static int32_t MinuteToMillisec(int32_t minute);

    static bool IsValidTick(int64_t tick) { return tick >= MinTick && tick <= MaxTick; }
    static int64_t ToTick(TeskUtcTime dt);
    // Throws std::out_of_range when the tick value lies outside MinTick..MaxTick.
    static TeskUtcTime FromTick(int64_t tick);
    static std::optional<TeskUtcTime> TryFromTick(int64_t tick);

    // A UTC moment from calendar parts (no range checks beyond the calendar's).
    static TeskUtcTime FromParts(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                                 int second = 0, int millisecond = 0);

    static TeskUtcTime UtcNow();
    static int64_t UtcNowTick() { return ToTick(UtcNow()); }

    // Milliseconds of a monotonic clock, for measuring intervals.
    static int64_t SteadyMs();

    // 00:00 UTC of dt's UTC date.
    static TeskUtcTime StartOfUtcDay(TeskUtcTime dt);

    // The Thai (UTC+7) calendar date of dt, as 00:00 of that date marked UTC.
    static TeskUtcTime ToThaiNoTimeDt(TeskUtcTime dt);

    // Whole days from the Thai calendar day of dt2 to that of dt1.
    static int32_t CalcDiffThaiDay(TeskUtcTime dt1, TeskUtcTime dt2);

    // The next Thai midnight after dt, in UTC: 17:00 UTC of dt's UTC date when
    // dt's hour is 16 or less, else 17:00 UTC of the next date.
    static TeskUtcTime GetThaiNextMidNightDt(TeskUtcTime dt);

    // "yy/MM/dd\tHH:mm:ss.fff" (the log line time stamp).
    static std::string FormatLogStamp(TeskUtcTime dt);

    // "yyyy-MM-ddTHH:mm:ss.fffffffZ".
    static std::string FormatIso(TeskUtcTime dt);
};
