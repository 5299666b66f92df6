#include "server/master/net/MasterServer.h"

#include <algorithm>

#include <asio/post.hpp>

#include "framework/log/TeskLog.h"
#include "net/frame/VornMsgId.h"

using TeskVorn::Networking::FramePtr;
using TeskVorn::Networking::NetWorkerPtr;
using TeskVorn::Networking::PlayerPtr;
using TeskVorn::Networking::TCPServer;
using TeskVorn::Networking::VornMsgId;

namespace {

std::shared_ptr<const TeskClock> ClockOrSystem(std::shared_ptr<const TeskClock> clock) {
    if (clock) return clock;
    return std::shared_ptr<const TeskClock>(&TeskSystemClock::Instance(), [](const TeskClock*) {});
}

}  // namespace

MasterServer::MasterServer(std::shared_ptr<const MasterCatalogue> catalogue, MasterStore& store,
                           LoginKeyVerifier& keys, SessionDirectory& directory, Options options)
    : _options(std::move(options)),
      _clock(ClockOrSystem(_options.clock)),
      _work(asio::make_work_guard(_strand)),
      _tickTimer(_strand),
      _service(std::move(catalogue), store, keys, directory, *_clock, _options.settings, *this),
      _sendPool(static_cast<size_t>(std::max(1, _options.sendThreads))) {
    for (int i = 0; i < 4 * std::max(1, _options.sendThreads); ++i)
        _sendLanes.push_back(asio::make_strand(_sendPool));
    TeskVorn::Networking::NetWorkerSettings net;
    net.maxFrameSize = _options.settings.maxFrameBytes;
    _tcp = std::make_shared<TCPServer>(_options.maxConnections, net, _options.networkThreads);
    _tcp->SetConnectStr(_options.settings.connectStr);
}

MasterServer::~MasterServer() {
    Stop();
}

void MasterServer::Start() {
    // Every event of the network threads becomes work on the strand.
    _tcp->playerAccepted.Add([this](const PlayerPtr& player, const NetWorkerPtr&) {
        const uint64_t id = player->_networkId;
        Post([id](MasterService& s) { s.OnConnected(id); });
    });
    _tcp->messageReceived.Add([this](const PlayerPtr& player, const FramePtr& frame, const NetWorkerPtr&) {
        if (!player->_isConnected) return;  // the transport's own connect exchange
        const uint64_t id = player->_networkId;
        if (frame->_msgId == VornMsgId::BYTE_DATA) {
            auto payload = frame->_streamData.CompressBytes();
            Post([this, id, payload = std::move(payload)](MasterService& s) {
                // A stopping server drops what is still queued.
                if (!_isStopped) s.OnData(id, payload);
            });
        } else {
            Post([id](MasterService& s) { s.OnActivity(id); });
        }
    });
    _tcp->playerDisconnected.Add([this](const PlayerPtr& player, const NetWorkerPtr&) {
        const uint64_t id = player->_networkId;
        Post([id](MasterService& s) { s.OnDisconnected(id); });
    });
    _tcp->Connect(_options.bind, _options.port);
    _thread = std::thread([this] {
        for (;;) {
            try {
                _strand.run();
                return;
            } catch (const std::exception& e) {
                const std::string text = std::string("master: strand work failed: ") + e.what();
                if (_logSink) {
                    _logSink(LogLevel::Error, text);
                } else {
                    TeskLog::Log(LogLevel::Error, text);
                }
            }
        }
    });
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
    if (_isStopped.exchange(true)) return;
    if (_tcp) _tcp->Disconnect();
    asio::post(_strand, [this] { _tickTimer.cancel(); });
    _work.reset();
    if (_thread.joinable()) {
        _thread.join();
    } else {
        _strand.run();
    }
    _sendPool.join();
}

int MasterServer::Port() const {
    return _tcp->GetPort();
}

void MasterServer::Post(std::function<void(MasterService&)> work) {
    asio::post(_strand, [this, work = std::move(work)] { work(_service); });
}

void MasterServer::Send(uint64_t connId, ByteArray payload) {
    asio::post(_sendLanes[connId % _sendLanes.size()], [tcp = _tcp, connId, payload = std::move(payload)] {
        if (auto player = tcp->GetPlayer(connId)) tcp->SendByteData(player, payload);
    });
}

void MasterServer::Close(uint64_t connId) {
    // After the messages queued before it on the same lane.
    asio::post(_sendLanes[connId % _sendLanes.size()], [tcp = _tcp, connId] {
        if (auto player = tcp->GetPlayer(connId)) tcp->Disconnect(player);
    });
}
