#include "server/master/net/MasterServer.h"

#include <algorithm>

#include <asio/post.hpp>

#include "net/server/PeerStrands.h"
#include "net/tcp/TCPServer.h"

using TeskVorn::Networking::FramePtr;
using TeskVorn::Networking::HandlerExecutor;
using TeskVorn::Networking::NetWorkerSettings;
using TeskVorn::Networking::PeerHandler;
using TeskVorn::Networking::PeerStrands;
using TeskVorn::Networking::PlayerPtr;
using TeskVorn::Networking::TCPServer;
using TeskVorn::Networking::TcpServerSettings;

namespace {

std::shared_ptr<const TeskClock> ClockOrSystem(std::shared_ptr<const TeskClock> clock) {
    if (clock) return clock;
    return std::shared_ptr<const TeskClock>(&TeskSystemClock::Instance(), [](const TeskClock*) {});
}

}  // namespace

// Runs on each connection's strand: hands the connection's events, in their
// order, to the master's strand. The frame is passed on as it came from the
// socket, so its bytes are not copied again.
class MasterServer::Connections final : public PeerHandler {
public:
    explicit Connections(MasterServer& server) : _server(server) {}

    void OnPeerAccepted(const PlayerPtr& peer) override {
        const uint64_t id = peer->_networkId;
        _server.Post([id](MasterService& s) { s.OnConnected(id); });
    }
    void OnPeerData(const PlayerPtr& peer, const FramePtr& frame) override {
        const uint64_t id = peer->_networkId;
        MasterServer& server = _server;
        // Stamped here, in arrival order, for the flood limit: the master's
        // strand may get to it later.
        const int64_t received = server._clock->UtcNowTick();
        server.Post([&server, id, frame, received](MasterService& s) {
            // A stopping server drops what is still queued.
            if (!server._isStopped) s.OnData(id, frame->_streamData.GetValidBytes(), received);
        });
    }
    void OnPeerLeft(const PlayerPtr& peer) override {
        const uint64_t id = peer->_networkId;
        _server.Post([id](MasterService& s) { s.OnDisconnected(id); });
    }

private:
    MasterServer& _server;
};

MasterServer::MasterServer(std::shared_ptr<const MasterCatalogue> catalogue, MasterStore& store,
                           LoginKeyVerifier& keys, SessionDirectory& directory, Options options)
    : _options(std::move(options)),
      _clock(ClockOrSystem(_options.clock)),
      _executor(std::max(2, _options.handlerThreads)),
      _strand(_executor.MakeStrand()),
      _tickTimer(_strand),
      _service(std::move(catalogue), store, keys, directory, *_clock, _options.settings, *this) {
    TcpServerSettings limits;
    limits.maxConnections = _options.maxConnections;
    limits.threadCount = std::max(1, _options.networkThreads);
    // The master's silence rule is the transport's idle time-out: nothing
    // received (data, ping or pong) for that long closes with DISCONNECT.
    limits.idleTimeoutMs =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{_options.settings.silenceSec} * 1000, 0, INT32_MAX));
    NetWorkerSettings net;
    net.maxFrameSize = _options.settings.maxFrameBytes;
    net.clock = _clock;
    _tcp = std::make_shared<TCPServer>(limits, net);
    _tcp->SetConnectStr(_options.settings.connectStr);
}

MasterServer::~MasterServer() {
    Stop();
}

void MasterServer::Start() {
    if (_isStarted) return;
    _isStarted = true;
    _connections = std::make_shared<Connections>(*this);
    _peers = PeerStrands::Attach(_tcp, _executor, _connections);
    _tcp->Connect(_options.bind, _options.port);
    asio::post(_strand, [this] { ScheduleTick(); });
}

void MasterServer::ScheduleTick() {
    if (_isStopped) return;
    _tickTimer.expires_after(_options.tick);
    _tickTimer.async_wait([this](const asio::error_code& ec) {
        if (ec || _isStopped) return;
        _service.OnTick();
        ScheduleTick();
    });
}

void MasterServer::Stop() {
    if (_isStopped.exchange(true) || !_isStarted) return;
    _tcp->Disconnect();
    // The tick is the only work that would keep the executor busy for ever.
    std::promise<void> cancelled;
    asio::post(_strand, [this, &cancelled] {
        _tickTimer.cancel();
        cancelled.set_value();
    });
    cancelled.get_future().wait();
    _peers->Detach();
    _executor.Join();
    _closer.Join();
}

int MasterServer::Port() const {
    return _tcp->GetPort();
}

void MasterServer::Post(std::function<void(MasterService&)> work) {
    HandlerExecutor::Post(_strand, [this, work = std::move(work)] { work(_service); });
}

void MasterServer::Send(uint64_t connId, ByteArray payload) {
    _peers->Post(connId, [tcp = _tcp, connId, payload = std::move(payload)] {
        if (auto player = tcp->GetPlayer(connId)) tcp->SendByteData(player, payload);
    });
}

void MasterServer::Close(uint64_t connId) {
    // After the messages posted before it: once they are queued on the
    // socket, the DISCONNECT goes behind them.
    _peers->Post(connId, [this, connId] {
        _closer.Post([tcp = _tcp, connId] {
            if (auto player = tcp->GetPlayer(connId)) tcp->Disconnect(player);
        });
    });
}
