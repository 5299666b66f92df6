/*
 * Passes log lines to a TeskLogger that runs from this object's constructor to its destructor, and
 * can copy them to stderr. The level methods all go through Write.
 */
#include "server/common/ServerLog.h"

#include <cstdio>
#include <string>

#include "framework/log/TeskLogger.h"

ServerLog::ServerLog(const std::filesystem::path& dir, bool echo)
    : _logger(std::make_unique<TeskLogger>()), _echo(echo) {
    TeskLogInfo info;
    info.dirPath = dir.string();
    // Debug is left out of these flags, and Write leaves it out of the echo as well.
    info.logFlag = int32_t(LogLevel::Info) | int32_t(LogLevel::Warning) | int32_t(LogLevel::Error);
    info.isAppend = true;
    _logger->LoadLogInfo(info);
    _logger->Run();
}

ServerLog::~ServerLog() {
    _logger->Destroy();
}

void ServerLog::Write(LogLevel level, std::string_view text) {
    _logger->Log(level, text);
    if (_echo && level != LogLevel::Debug) {
        // Built whole and written with one fputs call, so lines from several threads do not mix.
        std::string line = "thaichess-server: ";
        line.append(text);
        line += '\n';
        std::fputs(line.c_str(), stderr);
    }
}

void ServerLog::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void ServerLog::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void ServerLog::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void ServerLog::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}

std::filesystem::path ServerLog::FilePath() const {
    return _logger->GetFilePath();
}
