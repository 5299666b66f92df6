#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Numbers that arrive from a server (a rating change, a time) and go into an
// integer or an integer display. A value that is not finite counts as 0; a
// value outside the target type is clamped to it before the conversion, so
// no conversion is ever undefined. Header-only: the play scene, the home and
// lobby displays and the profile dialog share it.
class TeskNetNumber {
public:
    static double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

    // Truncated toward zero, clamped to Int's range.
    template <class Int>
    static Int ToInt(double value) {
        static_assert(std::is_integral_v<Int> && sizeof(Int) <= 8);
        value = Finite(value);
        // The limits as doubles: the upper one may round up past the type,
        // so anything at or beyond it takes the maximum.
        constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
        constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
        if (value <= low) return std::numeric_limits<Int>::min();
        if (value >= high) return std::numeric_limits<Int>::max();
        return static_cast<Int>(value);
    }

    // A wide integer into a narrower one, clamped.
    template <class Int>
    static Int Clamp(int64_t value) {
        static_assert(std::is_integral_v<Int> && std::is_signed_v<Int>);
        if (value < static_cast<int64_t>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        if (value > static_cast<int64_t>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        return static_cast<Int>(value);
    }

    // Rating points as shown: the whole points below the value.
    static int64_t ShownPoints(double points) { return ToInt<int64_t>(std::floor(Finite(points))); }

    // The change the player sees after a match: floor(p + change) - floor(p).
    static int64_t ShownPointChange(double points, double change) {
        points = Finite(points);
        change = Finite(change);
        const int64_t before = ShownPoints(points);
        const int64_t after = ShownPoints(points + change);
        int64_t diff = 0;
        if (__builtin_sub_overflow(after, before, &diff))
            diff = after > before ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        // No real change leaves an int32; a garbage one is held there.
        return Clamp<int32_t>(diff);
    }

    // A remaining time as shown: never below 0.
    static int64_t ShownRemainingMs(int64_t remainingMs) { return remainingMs < 0 ? 0 : remainingMs; }
};
