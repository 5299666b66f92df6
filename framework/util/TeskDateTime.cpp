/*
 * Converts between ticks counted from 0001-01-01, Unix seconds and time points counted from the
 * Unix epoch, and formats time points as text. Thai day calculations shift the UTC time by a fixed
 * offset and then cut it to whole days, so the ordinary UTC day arithmetic can be reused.
 */
#include "framework/util/TeskDateTime.h"

#include <fmt/format.h>

#include <stdexcept>

namespace {

using std::chrono::days;
using std::chrono::hours;

// Thailand keeps UTC+7 all year, so no time zone data is needed.
constexpr hours kThaiOffset{7};

struct CalendarParts {
    std::chrono::year_month_day date;
    std::chrono::hh_mm_ss<TeskTicks> time;
};

// floor rounds down even before 1970, so the time of day is never negative.
CalendarParts Split(TeskUtcTime dt) {
    const auto day = std::chrono::floor<days>(dt);
    return {std::chrono::year_month_day(day), std::chrono::hh_mm_ss<TeskTicks>(dt - day)};
}

}  // namespace

int64_t TeskDateTime::TickToUnixSec(int64_t tick) {
    return (tick - UnixEpochTick) / TicksPerSecond;
}

int64_t TeskDateTime::UnixSecToTick(int64_t unixSec) {
    return UnixEpochTick + unixSec * TicksPerSecond;
}

int32_t TeskDateTime::MinuteToMillisec(int32_t minute) {
    // The product must fit in an int32, so minute has to stay within 35,791 either way.
    return minute * 60'000;
}

int64_t TeskDateTime::ToTick(TeskUtcTime dt) {
    return UnixEpochTick + dt.time_since_epoch().count();
}

TeskUtcTime TeskDateTime::FromTick(int64_t tick) {
    if (!IsValidTick(tick))
        throw std::out_of_range("tick value outside 0001-01-01..9999-12-31: " + std::to_string(tick));
    return TeskUtcTime(TeskTicks(tick - UnixEpochTick));
}

std::optional<TeskUtcTime> TeskDateTime::TryFromTick(int64_t tick) {
    if (!IsValidTick(tick)) return std::nullopt;
    return TeskUtcTime(TeskTicks(tick - UnixEpochTick));
}

TeskUtcTime TeskDateTime::FromParts(int year, unsigned month, unsigned day, int hour, int minute, int second,
                                    int millisecond) {
    // With a valid year and month, a day past the month's end runs on: 31 April becomes 1 May. An
    // hour of 24 likewise gives the next midnight.
    const std::chrono::sys_days date{std::chrono::year(year) / std::chrono::month(month) /
                                     std::chrono::day(day)};
    return TeskUtcTime(date) + hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second) +
           std::chrono::milliseconds(millisecond);
}

TeskUtcTime TeskDateTime::UtcNow() {
    return std::chrono::time_point_cast<TeskTicks>(std::chrono::system_clock::now());
}

// For measuring intervals only: the steady clock ignores wall clock changes and its starting point
// is unspecified.
int64_t TeskDateTime::SteadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

TeskUtcTime TeskDateTime::StartOfUtcDay(TeskUtcTime dt) {
    return std::chrono::floor<days>(dt);
}

// The result carries the Thai date at 00:00 and is not the real instant of Thai midnight: 18:00
// UTC on the 1st gives 00:00 on the 2nd.
TeskUtcTime TeskDateTime::ToThaiNoTimeDt(TeskUtcTime dt) {
    return std::chrono::floor<days>(dt + kThaiOffset);
}

int32_t TeskDateTime::CalcDiffThaiDay(TeskUtcTime dt1, TeskUtcTime dt2) {
    // Both sides are whole days, so the cast loses nothing. The result is positive when dt1 falls
    // on the later Thai day.
    return static_cast<int32_t>(
        std::chrono::duration_cast<days>(ToThaiNoTimeDt(dt1) - ToThaiNoTimeDt(dt2)).count());
}

TeskUtcTime TeskDateTime::GetThaiNextMidNightDt(TeskUtcTime dt) {
    const auto day = std::chrono::floor<days>(dt);
    const auto hour = std::chrono::floor<hours>(dt - day).count();
    // Thai midnight is 17:00 UTC. Up to 16:59 the next one is today, one day minus seven hours
    // from UTC midnight; from 17:00 on it is tomorrow's, so exactly 17:00 gives a moment 24 hours
    // later.
    return TeskUtcTime(day) + days(hour <= 16 ? 1 : 2) - kThaiOffset;
}

std::string TeskDateTime::FormatLogStamp(TeskUtcTime dt) {
    const auto [date, time] = Split(dt);
    const int year = static_cast<int>(date.year());
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.subseconds()).count();
    // The second modulo keeps the two digits positive for years before 0: -1 gives 99.
    return fmt::format("{:02}/{:02}/{:02}\t{:02}:{:02}:{:02}.{:03}", ((year % 100) + 100) % 100,
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count(), millis);
}

std::string TeskDateTime::FormatIso(TeskUtcTime dt) {
    const auto [date, time] = Split(dt);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count(),
                       time.subseconds().count());
}
