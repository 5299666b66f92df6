/*
 * Carries actions from other threads to the main thread through one mutex-guarded queue. RunMain
 * and QueueMain append to it, and Update swaps the whole queue into a local batch and runs that
 * unlocked, so an action may call RunMain or QueueMain without deadlock.
 */
#include "framework/app/TeskMainThread.h"

#include <exception>
#include <string>
#include <utility>

#include "framework/log/TeskLog.h"

TeskMainThread::PendingQueue& TeskMainThread::_pendingAddQueue() {
    static PendingQueue queue;
    return queue;
}

bool TeskMainThread::IsMainThread() {
    const std::thread::id main = _mainThread.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void TeskMainThread::RunMain(Action action) {
    if (!IsMainThread()) {
        QueueMain(std::move(action));
        return;
    }
    PendingQueue& queue = _pendingAddQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        // Running now would overtake work that is already waiting, so the action joins the end
        // instead.
        if (!queue.actions.empty()) {
            queue.actions.push_back(std::move(action));
            return;
        }
    }
    // Runs after the lock is released; unlike in Update, an exception here reaches the caller.
    action();
}

void TeskMainThread::QueueMain(Action action) {
    PendingQueue& queue = _pendingAddQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.actions.push_back(std::move(action));
}

size_t TeskMainThread::GetPendingCount() {
    PendingQueue& queue = _pendingAddQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    return queue.actions.size();
}

TeskMainThread::TeskMainThread() {
    if (_instance) return;
    _instance = this;
    _mainThread.store(std::this_thread::get_id());
}

TeskMainThread::~TeskMainThread() {
    if (_instance != this) return;
    _instance = nullptr;
    _mainThread.store(std::thread::id());
}

void TeskMainThread::Update() {
    if (!IsInstance()) return;
    std::deque<Action> batch;
    {
        PendingQueue& queue = _pendingAddQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.actions.empty()) return;
        // Leaves the shared queue empty: if A in a batch A, B calls RunMain(C), C runs inside A,
        // before B, unless something was queued meanwhile.
        batch.swap(queue.actions);
    }
    for (Action& action : batch) {
        try {
            action();
        } catch (const std::exception& failure) {
            TeskLog::Log(LogLevel::Error, std::string("[TeskMainThread]\tException:") + failure.what());
        } catch (...) {
            TeskLog::Log(LogLevel::Error, "[TeskMainThread]\tException:unknown");
        }
    }
}
