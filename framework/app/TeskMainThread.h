#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The one hand-over point from any thread to the main thread (the thread
// that runs the frame loop).
//
// All state is static, so work can be queued before the dispatcher object
// exists. The object records the thread that creates it as the main thread;
// its per-frame step (Update) drains the queue. The queue's lock is held only
// to append or to take the whole queue; actions run outside it.
class TeskMainThread {
public:
    using Action = std::function<void()>;

    // On the main thread with nothing queued: runs `action` now. Otherwise
    // (work waiting, another thread, or no dispatcher yet): queues it.
    static void RunMain(Action action);
    // Always queues `action`; it runs in a later per-frame step.
    static void QueueMain(Action action);
    // True on the recorded main thread.
    static bool IsMainThread();
    // The dispatcher object, or nullptr.
    static TeskMainThread* Instance() { return _instance; }
    // Actions waiting for the next per-frame step.
    static size_t GetPendingCount();

    // The first dispatcher becomes the instance and records the calling
    // thread as the main thread; a later one while it lives stays inert.
    TeskMainThread();
    // The instance's end also forgets the main thread, so that nothing runs
    // in place once no frame loop drains the queue.
    ~TeskMainThread();
    TeskMainThread(const TeskMainThread&) = delete;
    TeskMainThread& operator=(const TeskMainThread&) = delete;

    bool IsInstance() const { return _instance == this; }
    // The per-frame step, on the main thread: runs the actions queued so far
    // in order. Work queued meanwhile waits for the next step. An action that
    // throws is logged as an error and the rest of the batch still runs.
    void Update();

private:
    struct PendingQueue {
        std::mutex lock;
        std::deque<Action> actions;
    };

    // Created empty on first use.
    static PendingQueue& _pendingAddQueue();

    static inline TeskMainThread* _instance = nullptr;
    static inline std::atomic<std::thread::id> _mainThread{};
};
