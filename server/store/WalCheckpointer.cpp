#include "server/store/WalCheckpointer.h"

#include <algorithm>
#include <string>

#include "framework/log/TeskLog.h"

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval)
    : _db(file), _interval(interval) {
    // Until it has looked at the file, a connection does not know the log.
    _db.Exec("PRAGMA journal_mode=WAL");
    _thread = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(_lock);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    Checkpoint();
}

void WalCheckpointer::Run() {
    std::unique_lock lock(_lock);
    while (!_wake.wait_for(lock, _interval, [this] { return _stopping; })) {
        lock.unlock();
        Checkpoint();
        lock.lock();
    }
}

void WalCheckpointer::Checkpoint() {
    int logFrames = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(_db.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        TeskLog::Log(LogLevel::Warning,
                     std::string("[WalCheckpointer]\tcheckpoint failed: ") + sqlite3_errmsg(_db.Handle()));
        return;
    }
    // The counts are of the log as it stands; a log that was restarted since
    // the last pass counts from 0 again.
    const auto now = static_cast<uint64_t>(std::max(0, copied));
    _frames.fetch_add(now >= _lastCopied ? now - _lastCopied : now);
    _lastCopied = now;
}
