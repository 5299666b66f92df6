#include "framework/log/TeskLog.h"

#include "framework/log/TeskLogger.h"

TeskLogger& TeskLog::GetLogger() {
    // Never destroyed: objects that log from their own destructors at exit
    // must still find it. Destroy() closes the file at quit.
    static TeskLogger* const _logger = new TeskLogger();
    return *_logger;
}

void TeskLog::LoadLogInfo() {
    GetLogger().LoadLogInfo(TeskLogInfo());
}

void TeskLog::LoadLogInfo(const TeskLogInfo& logInfo) {
    GetLogger().LoadLogInfo(logInfo);
}

void TeskLog::Run() {
    GetLogger().Run();
}

bool TeskLog::IsLevelLog(LogLevel level) {
    return GetLogger().IsLevelLog(level);
}

void TeskLog::Log(LogLevel level, std::string_view text) {
    GetLogger().Log(level, text);
}

void TeskLog::Destroy() {
    GetLogger().Destroy();
}
