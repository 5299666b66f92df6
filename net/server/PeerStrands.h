#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "net/core/NetWorker.h"
#include "net/server/HandlerExecutor.h"

namespace TeskVorn::Networking {

// What a server does with its clients, called on each client's own strand:
// OnPeerAccepted first, then OnPeerData for each data frame in arrival
// order, then OnPeerLeft once; never two calls for one client at a time.
class PeerHandler {
public:
    virtual ~PeerHandler() = default;
    virtual void OnPeerAccepted(const PlayerPtr& /*peer*/) {}
    // frame is the received BYTE_DATA frame; its buffer holds the payload.
    virtual void OnPeerData(const PlayerPtr& peer, const FramePtr& frame) = 0;
    virtual void OnPeerLeft(const PlayerPtr& /*peer*/) {}
};

// Binds a server networker (TCPServer or UDPServer) to a PeerHandler on a
// HandlerExecutor: the server's network threads only post, the executor's
// threads handle (see HandlerExecutor for the whole pattern). The received
// frame is handed over by pointer, so its bytes are copied once, out of the
// socket's buffer, and never again.
//
// A client that lets more than maxWaitingFrames frames wait for its
// handler is dropped (a warning line), so that a slow handler cannot make
// the server hold without bound what a fast client sends.
//
// Usage:
//   HandlerExecutor executor(4);
//   auto strands = PeerStrands::Attach(server, executor, handler);
//   server->Connect(host, port);
//   ... server->Disconnect(); strands->Detach(); executor.Join();
// The executor must outlive the PeerStrands.
class PeerStrands : public std::enable_shared_from_this<PeerStrands> {
public:
    static constexpr size_t DEFAULT_MAX_WAITING_FRAMES = 1024;

    static std::shared_ptr<PeerStrands> Attach(const NetWorkerPtr& server, HandlerExecutor& executor,
                                               std::shared_ptr<PeerHandler> handler,
                                               size_t maxWaitingFrames = DEFAULT_MAX_WAITING_FRAMES);
    ~PeerStrands();
    PeerStrands(const PeerStrands&) = delete;
    PeerStrands& operator=(const PeerStrands&) = delete;

    // Stops taking the server's events; what is posted still runs.
    void Detach();
    // Runs work on the client's strand, after what is queued for it; false
    // when the client is not (or no longer) known.
    bool Post(uint64_t networkId, std::function<void()> work);
    // Clients now known (accepted and not yet left).
    size_t PeerCount() const;

private:
    struct Peer;

    PeerStrands(const NetWorkerPtr& server, HandlerExecutor& executor, std::shared_ptr<PeerHandler> handler,
                size_t maxWaitingFrames);
    void Subscribe();
    void OnAccepted(const PlayerPtr& player);
    void OnData(const PlayerPtr& player, const FramePtr& frame);
    void OnLeft(const PlayerPtr& player);
    std::shared_ptr<Peer> Find(uint64_t networkId) const;

    const std::weak_ptr<NetWorker> _server;
    HandlerExecutor& _executor;
    const std::shared_ptr<PeerHandler> _handler;
    const size_t _maxWaitingFrames;
    mutable std::mutex _lock;
    std::unordered_map<uint64_t, std::shared_ptr<Peer>> _peers;
    std::mutex _subscriptionLock;
    bool _subscribed = false;
    uint64_t _acceptedId = 0, _dataId = 0, _leftId = 0;
};

}  // namespace TeskVorn::Networking
