#include "framework/log/TeskLogger.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

namespace {

constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kDayMs = 86'400'000;
// A caller that finds this much text waiting writes it to the file itself,
// so that a disk slower than the callers cannot make the buffer grow without end.
constexpr size_t kMaxPending = 1 << 20;

int64_t ToMs(TeskUtcTime time) {
    return TeskDateTime::ToTick(time) / TeskDateTime::TicksPerMillisecond;
}

// "yy-MM-dd_HH-mm-ss", the stamp in the names of rotated files.
std::string FormatFileStamp(TeskUtcTime time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(time - day)};
    return fmt::format("{:02}-{:02}-{:02}_{:02}-{:02}-{:02}", static_cast<int>(date.year()) % 100,
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

}  // namespace

TeskLogger::TeskLogger(const TeskClock& clock) : _clock(clock) {}

TeskLogger::~TeskLogger() {
    Destroy();
}

void TeskLogger::LoadLogInfo(const TeskLogInfo& logInfo) {
    TeskLogInfo info = logInfo;
    if (info.dirPath.empty()) {
        info.dirPath = "Logs/";
    } else if (info.dirPath.back() != '/') {
        info.dirPath += '/';
    }
    std::filesystem::create_directories(info.dirPath);
    {
        std::lock_guard lock(_locker);
        _logInfo = info;
        _hasLogInfo = true;
    }
    _logFlag.store(info.logFlag, std::memory_order_relaxed);
}

void TeskLogger::Run() {
    std::lock_guard runLock(_runMutex);
    if (disposed || _worker.joinable()) return;
    bool hasLogInfo;
    {
        std::lock_guard lock(_locker);
        hasLogInfo = _hasLogInfo;
    }
    if (!hasLogInfo) LoadLogInfo(TeskLogInfo());
    _isRun.store(true);
    _worker = std::thread(&TeskLogger::Work, this);
}

void TeskLogger::Log(LogLevel level, std::string_view text) {
    if (!IsLevelLog(level)) return;
    bool overflow = false;
    {
        std::lock_guard lock(_locker);
        if (!_isOpen) return;
        const std::string& time = TimeStamp();
        _lines += time;
        _lines += "\t[";
        _lines += LogLevelName(level);
        _lines += "]\t";
        _lines += text;
        _lines += "\r\n";
        overflow = _lines.size() >= kMaxPending;
    }
    if (overflow) {
        std::lock_guard fileLock(_fileLock);
        WriteFile();
    }
    Signal();
}

void TeskLogger::Destroy() {
    std::lock_guard runLock(_runMutex);
    if (disposed) return;
    _isRun.store(false);
    Signal();
    if (_worker.joinable()) _worker.join();
    {
        std::lock_guard fileLock(_fileLock);
        CloseFile();
    }
    disposed = true;
}

TeskLogInfo TeskLogger::GetLogInfo() const {
    std::lock_guard lock(_locker);
    return _logInfo;
}

std::filesystem::path TeskLogger::GetFilePath() const {
    // Also waits for a pass of the worker that is under way.
    std::lock_guard fileLock(_fileLock);
    std::lock_guard lock(_locker);
    return _isOpen ? _filePath : std::filesystem::path();
}

int64_t TeskLogger::GetNewFileTime() const {
    std::lock_guard lock(_locker);
    return _newFileTick;
}

void TeskLogger::Signal() {
    {
        std::lock_guard lock(_addLogEventMutex);
        // Already set: the worker has a wake pending and needs no second call.
        if (_addLogEventSet) return;
        _addLogEventSet = true;
    }
    _addLogEvent.notify_one();
}

void TeskLogger::WaitForSignal() {
    std::unique_lock lock(_addLogEventMutex);
    _addLogEvent.wait(lock, [this] { return _addLogEventSet; });
    _addLogEventSet = false;
}

void TeskLogger::Work() {
    {
        std::lock_guard fileLock(_fileLock);
        NewFile();
    }
    while (_isRun.load()) {
        {
            std::lock_guard fileLock(_fileLock);
            WriteFile();
            bool due;
            {
                std::lock_guard lock(_locker);
                due = _newFileTick > 0 && _newFileTick < Now();
            }
            if (due) NewFile();
        }
        WaitForSignal();
    }
}

void TeskLogger::WriteFile() {
    {
        std::lock_guard lock(_locker);
        _writing.swap(_lines);
    }
    if (!_sw || _writing.empty()) {
        _writing.clear();
        return;
    }
    _sw->write(_writing.data(), static_cast<std::streamsize>(_writing.size()));
    _sw->flush();
    _writing.clear();
    if (!*_sw) {
        // Nothing else can report the logger's own failure: say it once on
        // the console and keep trying with the next lines.
        if (!_reportedWriteError) {
            std::fprintf(stderr, "log: cannot write %s\n", _filePath.string().c_str());
            _reportedWriteError = true;
        }
        _sw->clear();
    }
}

void TeskLogger::NewFile() {
    std::filesystem::path path;
    bool isAppend;
    {
        std::lock_guard lock(_locker);
        isAppend = _logInfo.isAppend;
        const TeskUtcTime utcNow = _clock.UtcNow();
        const bool rotates = _logInfo.newFileIntv > 0;
        _newFileTick = rotates ? NextFileTime(ToMs(utcNow)) : 0;
        const std::string stamp = rotates ? FormatFileStamp(utcNow) : std::string();
        path = fmt::format("{0}{1}_{2}.txt", _logInfo.dirPath, _fileNameNoExt, stamp);
        // Two rotations within one second give the same name; reopening
        // would truncate what was just written.
        if (_sw && path == _filePath) return;
    }

    // Lines taken until now belong to the old file; later ones go to the new
    // one, after its start line.
    WriteFile();
    if (_sw) _sw->close();
    _sw.reset();
    auto sw = std::make_unique<std::ofstream>();
    const auto mode = std::ios::binary | std::ios::out | (isAppend ? std::ios::app : std::ios::trunc);
    sw->open(path, mode);
    if (!sw->is_open()) {
        std::fprintf(stderr, "log: cannot open %s\n", path.string().c_str());
        return;
    }
    _sw = std::move(sw);
    _reportedWriteError = false;
    std::string start;
    {
        std::lock_guard lock(_locker);
        _filePath = path;
        _isOpen = true;
        start = TimeStamp() + "\t======Start======\r\n";
    }
    _sw->write(start.data(), static_cast<std::streamsize>(start.size()));
}

void TeskLogger::CloseFile() {
    WriteFile();
    if (_sw) _sw->close();
    _sw.reset();
    std::lock_guard lock(_locker);
    _isOpen = false;
    _filePath.clear();
}

int64_t TeskLogger::Now() const {
    return ToMs(_clock.UtcNow());
}

const std::string& TeskLogger::TimeStamp() {
    const TeskUtcTime utcNow = _clock.UtcNow();
    const int64_t now = ToMs(utcNow);
    if (!_hasTimeStr || now - _lastTick > 999 || _lastTick - now > 999) {
        _lastTick = now;
        _timeStr = TeskDateTime::FormatLogStamp(utcNow);
        _hasTimeStr = true;
    }
    return _timeStr;
}

int64_t TeskLogger::NextFileTime(int64_t now) const {
    const int64_t interval = _logInfo.newFileIntv;
    if (interval < kHourMs) return now + interval;
    // Long intervals run on a daily schedule: midnight UTC, midnight +
    // interval, + 2 intervals, ... and the next midnight again, so a daily
    // file changes at midnight. The first moment of that schedule after now is
    // taken, which is never in the past: one new file per interval, never one
    // at every wake.
    const int64_t base = now - now % kDayMs;
    const int64_t next = base + ((now - base) / interval + 1) * interval;
    return interval < kDayMs ? std::min(next, base + kDayMs) : next;
}
