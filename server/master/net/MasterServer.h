#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include <asio/steady_timer.hpp>

#include "net/server/HandlerExecutor.h"
#include "server/master/MasterService.h"

namespace TeskVorn::Networking {
class TCPServer;
class PeerStrands;
}  // namespace TeskVorn::Networking

// The master on the transport, on the servers' pattern (net/server): the
// TCP listener's events go through PeerStrands to each connection's own
// strand, which hands them to the master's strand, where MasterService and
// all of its state live. The master's messages go back to the connection's
// strand, which does the socket write, so the master's strand never waits on
// a socket and holds no lock across I/O; a connection's messages keep their
// order because one strand sends them all. Operator commands from other
// threads (the admin listener) reach the master's strand through Call and
// Post.
//
// Threads: the listener's network threads, the executor's handler threads
// and one closing thread, whatever the number of clients.
//
// Time: the transport's idle time-out (the master's silence rule) and the
// service's deadlines both run on the injected clock.
class MasterServer final : public MasterLink {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        int port = 0;
        MasterSettings settings;
        int32_t maxConnections = 20000;
        // Threads of the listener's sockets (reading and framing).
        int networkThreads = 2;
        // Threads of the handler executor: the master's strand runs on one
        // of them at a time, the connections' strands (the socket writes)
        // on the others.
        int handlerThreads = 4;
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
    // Closes every connection (with DISCONNECT) and the listener, lets the
    // handlers finish and joins their threads. Safe to call twice.
    void Stop();
    int Port() const;

    // Where the master's log lines go; set before Start.
    void SetLogSink(std::function<void(LogLevel, std::string_view)> sink) {
        _service.logSink = std::move(sink);
    }

    // Runs `work` on the master's strand and waits for its result. Never
    // call it from a handler thread.
    template <class Work>
    auto Call(Work work) -> decltype(work(std::declval<MasterService&>())) {
        using Result = decltype(work(std::declval<MasterService&>()));
        auto task = std::make_shared<std::packaged_task<Result()>>([this, work] { return work(_service); });
        auto result = task->get_future();
        Post([task](MasterService&) { (*task)(); });
        return result.get();
    }
    // Runs `work` on the master's strand later.
    void Post(std::function<void(MasterService&)> work);

    // MasterLink, called on the master's strand.
    void Send(uint64_t connId, ByteArray payload) override;
    void Close(uint64_t connId) override;

private:
    class Connections;

    void ScheduleTick();

    Options _options;
    std::shared_ptr<const TeskClock> _clock;
    TeskVorn::Networking::HandlerExecutor _executor;
    TeskVorn::Networking::HandlerExecutor::Strand _strand;
    // Closing a connection sends its DISCONNECT behind what waits for it,
    // which may take up to a second for a client that does not read; a
    // thread of its own takes that wait, so that neither the master's strand
    // nor the other connections' sends share it.
    TeskVorn::Networking::HandlerExecutor _closer{1};
    asio::steady_timer _tickTimer;
    MasterService _service;
    std::shared_ptr<TeskVorn::Networking::TCPServer> _tcp;
    std::shared_ptr<Connections> _connections;
    std::shared_ptr<TeskVorn::Networking::PeerStrands> _peers;
    bool _isStarted = false;
    std::atomic<bool> _isStopped{false};
};
