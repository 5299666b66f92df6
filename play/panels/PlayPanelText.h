#pragma once

#include <cstdint>
#include <string>

// The texts the play panels format.
class PlayPanelText {
public:
    // A clock: "10:00" from a minute up, whole seconds below ("59"), "0"
    // under one second.
    static std::string FormatClock(int64_t timeMs);
    // A reward line: the label, a space and the signed change ("+3", "-2", "+0").
    static std::string FormatChange(const std::string& label, int64_t change);
    // The count of a running draw count: "number/limit".
    static std::string FormatCount(int32_t number, int32_t limit);
    // A profile line: "label: value".
    static std::string FormatStat(const std::string& label, int64_t value);
    // The triangle wave of the turn highlight: 0 at whole seconds of even
    // count, 1 at odd ones, linear in between (period 2 s).
    static float PingPong(double seconds);
};
