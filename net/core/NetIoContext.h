#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace TeskVorn::Networking {

// An execution context for socket completions (connect, receive, send) with
// threads of its own. Every thread keeps the context alive while it runs it;
// after Release() the threads end as soon as no work is left.
class NetIoContext : public std::enable_shared_from_this<NetIoContext> {
public:
    // Threads of the shared context of the clients' connections. One thread
    // serves a client's few connections with the least hand-over between
    // threads; handlers on it must not block.
    static constexpr int CLIENT_THREAD_COUNT = 1;

    static std::shared_ptr<NetIoContext> Create(int threadCount);
    // The context shared by client connections; never released.
    static const std::shared_ptr<NetIoContext>& Default();

    asio::io_context& Io() { return _io; }
    // Lets the threads end once the context has no work left.
    void Release();

    NetIoContext(const NetIoContext&) = delete;
    NetIoContext& operator=(const NetIoContext&) = delete;

private:
    NetIoContext() = default;

    asio::io_context _io;
    std::mutex _guardLock;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> _keepRunning{
        asio::make_work_guard(_io)};
};

}  // namespace TeskVorn::Networking
