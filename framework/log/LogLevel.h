#pragma once

#include <cstdint>
#include <string>

// Bits of the log mask. A line is written when its level shares a bit with
// the mask taken from the log settings.
enum class LogLevel : int32_t {
    None = 0,
    Debug = 1,
    Info = 2,
    Warning = 4,
    Error = 8,
    Test = 16,
    All = -1,
};

constexpr LogLevel operator|(LogLevel a, LogLevel b) {
    return static_cast<LogLevel>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

constexpr LogLevel operator&(LogLevel a, LogLevel b) {
    return static_cast<LogLevel>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

// The member's name ("Test", "Error", ...). A value made of several bits gives
// the names of its bits joined by ", "; bits that name no member give the
// decimal value.
std::string LogLevelName(LogLevel level);
