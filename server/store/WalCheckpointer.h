#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

#include "server/store/SqliteDb.h"

// Carries the write-ahead log into the database file from a connection and
// a thread of its own. A checkpoint waits for the disk (the log and the
// database are synced); made by the committing connection, as SQLite does
// by default every 1000 pages, it would hold a commit, and with it whoever
// waits for that commit (the master's strand), for as long as the disk
// takes. The committing connection turns its own checkpoints off and this
// one makes them, without blocking writers (PASSIVE), every `interval`.
class WalCheckpointer {
public:
    WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval);
    // Stops the thread, then makes a last checkpoint.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Log frames carried into the database so far.
    uint64_t CheckpointedFrames() const { return _frames.load(); }

private:
    void Run();
    void Checkpoint();

    SqliteDb _db;
    const std::chrono::milliseconds _interval;
    std::mutex _lock;
    std::condition_variable _wake;
    bool _stopping = false;
    std::atomic<uint64_t> _frames{0};
    // The log's checkpointed frames at the last pass (thread only).
    uint64_t _lastCopied = 0;
    std::thread _thread;
};
