#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "framework/log/LogLevel.h"
#include "framework/log/TeskLogInfo.h"

class TeskLogger;

// The application's log: static calls on one TeskLogger created at first use.
// Lines look like "yy/MM/dd\tHH:mm:ss.fff\t[Level]\ttext\r\n".
class TeskLog {
public:
    // Applies the default settings (directory "Logs/", nothing written).
    static void LoadLogInfo();
    static void LoadLogInfo(const TeskLogInfo& logInfo);
    // Starts the worker once; later calls do nothing.
    static void Run();
    // True when `level` shares a bit with the current mask; use it to skip
    // building expensive text.
    static bool IsLevelLog(LogLevel level);
    static void Log(LogLevel level, std::string_view text);
    // Writes `format` with its numbered placeholders ("{0}", "{1}", ...)
    // replaced by `args`. Nothing is formatted for a masked level. A format
    // that does not fit its arguments is written as it stands.
    template <typename... Args>
    static void LogFormat(LogLevel level, std::string_view format, const Args&... args) {
        if (!IsLevelLog(level)) return;
        Log(level, Format(format, args...));
    }
    // `format` with its numbered placeholders replaced by `args`, or as it
    // stands when it does not fit them.
    template <typename... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        try {
            return fmt::vformat(fmt::string_view(format.data(), format.size()),
                                fmt::make_format_args(args...));
        } catch (const fmt::format_error&) {
            return std::string(format);
        }
    }
    // Stops the worker and closes the file (application quit).
    static void Destroy();

    // The logger behind the static calls.
    static TeskLogger& GetLogger();
};
