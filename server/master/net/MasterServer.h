#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

#include "net/tcp/TCPServer.h"
#include "server/master/MasterService.h"

// The master on the transport: a TCP listener whose events are handed to
// the master's one strand (its own thread), where MasterService runs. The
// network threads only post; the strand hands every message to the send
// lane of its connection, whose threads do the socket writes, so the strand
// never waits on I/O and holds no lock across it. Operator commands from other threads (the admin
// listener) are posted to the same strand through Call.
class MasterServer final : public MasterLink {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        int port = 0;
        MasterSettings settings;
        int32_t maxConnections = 20000;
        // Threads of the listener's sockets (reading and framing).
        int networkThreads = 2;
        // Threads that write the master's messages to the sockets, so that
        // the strand only queues them. A connection always uses the same
        // lane, which keeps its messages in order.
        int sendThreads = 2;
        // How often deadlines, expiries and the Thai midnight are checked.
        std::chrono::milliseconds tick{1000};
        std::shared_ptr<const TeskClock> clock;  // the system clock when absent
    };

    MasterServer(std::shared_ptr<const MasterCatalogue> catalogue, MasterStore& store, LoginKeyVerifier& keys,
                 SessionDirectory& directory, Options options);
    ~MasterServer() override;
    MasterServer(const MasterServer&) = delete;
    MasterServer& operator=(const MasterServer&) = delete;

    // Binds and listens; throws FailedBindingException when the port is taken.
    void Start();
    // Closes every connection (with DISCONNECT) and the listener, then ends
    // the strand. Safe to call twice.
    void Stop();
    int Port() const;

    // Where the master's log lines go; set before Start.
    void SetLogSink(std::function<void(LogLevel, std::string_view)> sink) {
        _logSink = sink;
        _service.logSink = std::move(sink);
    }

    // Runs `work` on the strand and waits for its result. Never call it from
    // the strand itself.
    template <class Work>
    auto Call(Work work) -> decltype(work(std::declval<MasterService&>())) {
        using Result = decltype(work(std::declval<MasterService&>()));
        auto task = std::make_shared<std::packaged_task<Result()>>([this, work] { return work(_service); });
        auto result = task->get_future();
        Post([task](MasterService&) { (*task)(); });
        return result.get();
    }
    // Runs `work` on the strand later.
    void Post(std::function<void(MasterService&)> work);

    // MasterLink, called on the strand.
    void Send(uint64_t connId, ByteArray payload) override;
    void Close(uint64_t connId) override;

private:
    void ScheduleTick();

    Options _options;
    std::shared_ptr<const TeskClock> _clock;
    asio::io_context _strand;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    asio::steady_timer _tickTimer;
    MasterService _service;
    std::shared_ptr<TeskVorn::Networking::TCPServer> _tcp;
    asio::thread_pool _sendPool;
    std::vector<asio::strand<asio::thread_pool::executor_type>> _sendLanes;
    std::thread _thread;
    std::atomic<bool> _isStopped{false};
    std::function<void(LogLevel, std::string_view)> _logSink;
};
