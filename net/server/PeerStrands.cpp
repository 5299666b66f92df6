/*
 * Moves a server's client events from the threads that raise them onto one strand per client.
 * Accepting a client creates its Peer, data events look that Peer up and queue the frame on its
 * strand, and leaving takes it out of the map before the last call is posted. _lock guards just
 * the map and is released before anything is posted; the counters in Peer are atomic because
 * raising threads and the strand both touch them.
 */
#include "net/server/PeerStrands.h"

#include <string>

#include "framework/log/TeskLog.h"

namespace TeskVorn::Networking {

struct PeerStrands::Peer {
    explicit Peer(HandlerExecutor::Strand s) : strand(std::move(s)) {}

    HandlerExecutor::Strand strand;
    // Frames posted and not yet handled.
    std::atomic<size_t> waiting{0};
    std::atomic<bool> overflowed{false};
    // Set on the strand once OnPeerLeft has run; frames raised before the
    // client left but posted after it are then dropped.
    bool left = false;
};

std::shared_ptr<PeerStrands> PeerStrands::Attach(const NetWorkerPtr& server, HandlerExecutor& executor,
                                                 std::shared_ptr<PeerHandler> handler,
                                                 size_t maxWaitingFrames) {
    // make_shared cannot reach the private constructor. Subscribe is a separate step because
    // shared_from_this needs an owning shared_ptr to exist first.
    std::shared_ptr<PeerStrands> strands(
        new PeerStrands(server, executor, std::move(handler), maxWaitingFrames));
    strands->Subscribe();
    return strands;
}

PeerStrands::PeerStrands(const NetWorkerPtr& server, HandlerExecutor& executor,
                         std::shared_ptr<PeerHandler> handler, size_t maxWaitingFrames)
    : _server(server),
      _executor(executor),
      _handler(std::move(handler)),
      _maxWaitingFrames(maxWaitingFrames) {}

PeerStrands::~PeerStrands() {
    Detach();
}

void PeerStrands::Subscribe() {
    auto server = _server.lock();
    if (!server) return;
    // The callbacks hold a weak pointer, so the subscriptions do not keep this object alive, and
    // an event raised after its end does nothing.
    std::weak_ptr<PeerStrands> weak = shared_from_this();
    std::lock_guard lock(_subscriptionLock);
    _acceptedId = server->playerAccepted.Add([weak](const PlayerPtr& player, const NetWorkerPtr&) {
        if (auto self = weak.lock()) self->OnAccepted(player);
    });
    _dataId = server->_byteDataReceived.Add([weak](const PlayerPtr& player, const FramePtr& frame) {
        if (auto self = weak.lock()) self->OnData(player, frame);
    });
    _leftId = server->playerDisconnected.Add([weak](const PlayerPtr& player, const NetWorkerPtr&) {
        if (auto self = weak.lock()) self->OnLeft(player);
    });
    _subscribed = true;
}

void PeerStrands::Detach() {
    std::lock_guard lock(_subscriptionLock);
    if (!_subscribed) return;
    // Makes a second Detach, such as the destructor's after an explicit one, return early.
    _subscribed = false;
    if (auto server = _server.lock()) {
        server->playerAccepted.Remove(_acceptedId);
        server->_byteDataReceived.Remove(_dataId);
        server->playerDisconnected.Remove(_leftId);
    }
}

void PeerStrands::OnAccepted(const PlayerPtr& player) {
    auto peer = std::make_shared<Peer>(_executor.MakeStrand());
    {
        std::lock_guard lock(_lock);
        _peers[player->_networkId] = peer;
    }
    HandlerExecutor::Post(peer->strand, [handler = _handler, player] { handler->OnPeerAccepted(player); });
}

void PeerStrands::OnData(const PlayerPtr& player, const FramePtr& frame) {
    auto peer = Find(player->_networkId);
    if (!peer) return;
    // Adding first reserves a place even when several threads arrive together. fetch_add returns
    // the count before the addition: with a limit of 1024, the frame that sees 1023 is posted,
    // while the one that sees 1024 gives its place back.
    if (peer->waiting.fetch_add(1) >= _maxWaitingFrames) {
        peer->waiting.fetch_sub(1);
        // exchange lets one caller through, so a client is logged and disconnected once however
        // many more frames overflow.
        if (!peer->overflowed.exchange(true)) {
            TeskLog::Log(LogLevel::Warning, "[PeerStrands]\tclient " + std::to_string(player->_networkId) +
                                                " dropped: " + std::to_string(_maxWaitingFrames) +
                                                " frames wait for its handler");
            if (auto server = _server.lock()) server->Disconnect(player);
        }
        return;
    }
    HandlerExecutor::Post(peer->strand, [handler = _handler, peer, player, frame] {
        // Counted down before the handler runs, so the frame being handled no longer takes a
        // place.
        peer->waiting.fetch_sub(1);
        if (!peer->left) handler->OnPeerData(player, frame);
    });
}

void PeerStrands::OnLeft(const PlayerPtr& player) {
    std::shared_ptr<Peer> peer;
    {
        std::lock_guard lock(_lock);
        auto it = _peers.find(player->_networkId);
        if (it == _peers.end()) return;
        // Once erased, Find misses this client and a repeated leave event returns above, which
        // keeps OnPeerLeft to one call. The posted lambda keeps the Peer alive until then.
        peer = std::move(it->second);
        _peers.erase(it);
    }
    HandlerExecutor::Post(peer->strand, [handler = _handler, peer, player] {
        peer->left = true;
        handler->OnPeerLeft(player);
    });
}

// Work posted here is not counted in waiting, so the frame limit does not apply to it.
bool PeerStrands::Post(uint64_t networkId, std::function<void()> work) {
    auto peer = Find(networkId);
    if (!peer) return false;
    HandlerExecutor::Post(peer->strand, std::move(work));
    return true;
}

size_t PeerStrands::PeerCount() const {
    std::lock_guard lock(_lock);
    return _peers.size();
}

std::shared_ptr<PeerStrands::Peer> PeerStrands::Find(uint64_t networkId) const {
    std::lock_guard lock(_lock);
    auto it = _peers.find(networkId);
    return it != _peers.end() ? it->second : nullptr;
}

}  // namespace TeskVorn::Networking
