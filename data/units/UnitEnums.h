#pragma once

#include <cstdint>

// How long or how many times a grant lasts (see Unit). Written as one byte in
// binary forms; a value outside the list is carried and is never valid.
enum class UnitType : int32_t {
    None = 0,
    Permanent = 1,
    Once = 2,
    Number = 3,  // remaining count of uses
    Date = 4,    // expiry point in ticks
    Hour = 5,    // durations of a grant that has not started yet
    Minute = 6,
    Second = 7,
    Milli = 8,
};

enum class CurrencyType : int32_t { None = 0, Coin = 1, Gem = 2 };

enum class EffectId : uint32_t {
    None = 0,
    RemoveAds = 1001,   // no automatic advertisements while held
    ResetStats = 1002,  // carried by the command item that resets the statistics
    ChangeName = 1003,  // carried by the command item that allows a new name
};

enum class EffectSource : int32_t { None = 0, Shop = 1 };

enum class SubEffectId : int32_t { None = 0 };

enum class IntervalType : int32_t { None = 0, Day = 1, Hour = 2, Minute = 3, Second = 4, Milli = 5 };
