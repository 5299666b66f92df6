#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "framework/log/LogLevel.h"

class TeskLogger;

// The servers' own log under "<data dir>/log/" (separate from the game
// client's log when the servers run embedded). Lines never carry a password,
// token, access key, reset code or cookie: callers log what happened, not
// what was sent. With `echo` on, Info lines and above also go to stderr.
class ServerLog {
public:
    ServerLog(const std::filesystem::path& dir, bool echo);
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    void Info(std::string_view text);
    void Warning(std::string_view text);
    void Error(std::string_view text);
    void Debug(std::string_view text);

    std::filesystem::path FilePath() const;

private:
    void Write(LogLevel level, std::string_view text);
    std::unique_ptr<TeskLogger> _logger;
    bool _echo;
};
