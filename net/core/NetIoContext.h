#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace TeskVorn::Networking {

// An execution context for socket completions (connect, receive, send) and
// timers, with threads of its own. Every thread keeps the context alive while
// it runs it; after Release() the threads end as soon as no work is left, and
// Join() also waits for them.
class NetIoContext : public std::enable_shared_from_this<NetIoContext> {
public:
    // Threads of the shared context of the clients' connections. One thread
    // serves a client's few connections with the least hand-over between
    // threads; handlers on it must not block.
    static constexpr int CLIENT_THREAD_COUNT = 1;

    static std::shared_ptr<NetIoContext> Create(int threadCount);
    // The context shared by client connections; never released.
    static const std::shared_ptr<NetIoContext>& Default();

    ~NetIoContext();

    asio::io_context& Io() { return _io; }
    // Lets the threads end once the context has no work left.
    void Release();
    // Release(), then waits until every thread has left, except the calling
    // one when it is a thread of this context (it leaves when its handler
    // returns). The owner must first end the work that would keep the
    // context busy (close sockets, cancel timers).
    void Join();
    // Whether the calling thread runs this context.
    bool IsOwnThread() { return _io.get_executor().running_in_this_thread(); }
    int ThreadCount() const { return _threadCount; }

    NetIoContext(const NetIoContext&) = delete;
    NetIoContext& operator=(const NetIoContext&) = delete;

private:
    explicit NetIoContext(int threadCount) : _threadCount(threadCount) {}

    asio::io_context _io;
    const int _threadCount;
    std::mutex _guardLock;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> _keepRunning{
        asio::make_work_guard(_io)};
    std::mutex _threadsLock;
    std::vector<std::thread> _threads;
};

}  // namespace TeskVorn::Networking
