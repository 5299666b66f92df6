#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "framework/log/LogLevel.h"
#include "framework/log/TeskLogInfo.h"
#include "framework/util/TeskClock.h"

// The file logger behind TeskLog. Any thread formats its line and writes it
// into the logger's buffer under `_locker`; one worker thread writes the
// buffer to the file after every signal and opens the next file when the
// rotation moment has passed.
class TeskLogger {
public:
    // `clock` must outlive the logger.
    explicit TeskLogger(const TeskClock& clock = TeskSystemClock::Instance());
    ~TeskLogger();

    TeskLogger(const TeskLogger&) = delete;
    TeskLogger& operator=(const TeskLogger&) = delete;

    // Keeps the settings: "" becomes "Logs/", a missing trailing "/" is added
    // and the directory is created (std::filesystem::filesystem_error when it
    // cannot be). Takes effect for the mask at once and for the file at the
    // next file the worker opens.
    void LoadLogInfo(const TeskLogInfo& logInfo);
    // Starts the worker, which opens the first file. Only the first call does
    // anything; without settings loaded the defaults are applied first.
    void Run();
    bool IsLevelLog(LogLevel level) const {
        return (static_cast<int32_t>(level) & _logFlag.load(std::memory_order_relaxed)) != 0;
    }
    // Writes one line; dropped when the level is masked or no file is open yet.
    void Log(LogLevel level, std::string_view text);
    // Stops the worker and closes the file. Later lines are dropped and Run
    // does nothing.
    void Destroy();

    // The settings in use (after normalising the directory).
    TeskLogInfo GetLogInfo() const;
    // Path of the open file; empty when none is open.
    std::filesystem::path GetFilePath() const;
    // Clock time (TeskClock::AppTimeMs) after which the worker opens the next
    // file; 0 when rotation is off.
    int64_t GetNewFileTime() const;
    // Wakes the worker as a written line does (flush, rotation check).
    void Signal();

    static constexpr const char* _dateFormat = "yy/MM/dd\tHH:mm:ss.fff";

private:
    void Work();
    void WaitForSignal();
    // The next three need `_fileLock`.
    // Writes the lines taken so far to the file and flushes it.
    void WriteFile();
    // Opens the file for the current moment, after writing what is pending
    // to the old one.
    void NewFile();
    void CloseFile();
    int64_t Now() const;
    // The cached time stamp, refreshed when the clock has moved a second or
    // more away from `_lastTick`. Call under `_locker`.
    const std::string& TimeStamp();
    // First rotation moment after `now` for the current interval.
    int64_t NextFileTime(int64_t now) const;

    const TeskClock& _clock;

    // Lines are appended to `_lines` under `_locker` by the calling thread;
    // the worker takes them out under the same lock and writes them to the
    // file under `_fileLock`, so a caller never waits for the disk. Lock
    // order: `_fileLock` before `_locker`.
    mutable std::recursive_mutex _locker;
    std::string _lines;
    bool _isOpen = false;
    std::filesystem::path _filePath;
    bool _hasLogInfo = false;
    const std::string _fileNameNoExt = "log";
    TeskLogInfo _logInfo;
    std::atomic<int32_t> _logFlag{0};
    int64_t _lastTick = 0;
    bool _hasTimeStr = false;
    int64_t _newFileTick = 0;
    std::string _timeStr;

    mutable std::mutex _fileLock;
    std::unique_ptr<std::ofstream> _sw;
    std::string _writing;
    bool _reportedWriteError = false;

    // Serialises Run and Destroy.
    std::mutex _runMutex;
    bool disposed = false;
    std::atomic<bool> _isRun{false};
    std::thread _worker;

    std::mutex _addLogEventMutex;
    std::condition_variable _addLogEvent;
    bool _addLogEventSet = false;
};
