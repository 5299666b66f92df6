/*
 * Implements what the transports share, leaving the actual sending and receiving to derived
 * classes. A derived class passes a received frame to OnMessageReceived, which answers a PING
 * through the virtual SendPong, turns a PONG into a latency, or raises the data event. The connect
 * token, the diagnostics and Me each have their own mutex, held only to read or replace the value,
 * never while an event is raised. Raising events uses shared_from_this, so the object must already
 * be owned by a shared_ptr.
 */
#include "net/core/NetWorker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/util/TeskHash.h"
#include "net/base/BaseNetworkException.h"
#include "net/core/IServer.h"

namespace TeskVorn::Networking {
namespace {

constexpr int32_t kTicksSize = 8;

int64_t ReadTicks(FrameStream& frame) {
    if (frame._streamData.Size() < kTicksSize)
        throw BaseNetworkException("A ping or pong frame needs 8 bytes of ticks, got " +
                                   std::to_string(frame._streamData.Size()));
    return frame._streamData.ReadLong();
}

constexpr double kMaxLatencyMs = static_cast<double>(std::numeric_limits<int32_t>::max());

// Both bounds are exact doubles, so every value in between converts to int32
// without overflow.
bool IsMeasurableRoundTrip(double ms) {
    // NaN fails both comparisons and is therefore rejected too.
    return ms >= 0.0 && ms <= kMaxLatencyMs;
}

int32_t ClampedLatencyMs(double ms) {
    // std::clamp would pass NaN through, and converting NaN to an integer is undefined. Other
    // values lose their fraction, so 12.9 is stored as 12.
    if (std::isnan(ms)) return 0;
    constexpr double kMinLatencyMs = static_cast<double>(std::numeric_limits<int32_t>::min());
    return static_cast<int32_t>(std::clamp(ms, kMinLatencyMs, kMaxLatencyMs));
}

FramePtr TicksFrame(VornMsgId msgId, uint64_t uniqueId, int64_t ticks, bool isStream) {
    uint8_t payload[kTicksSize];
    TeskEndian::Store(payload, ticks);
    return std::make_shared<FrameStream>(msgId, uniqueId, std::span<const uint8_t>(payload, kTicksSize),
                                         isStream);
}

}  // namespace

// Time is declared before _settings and so is initialised first; it reads settings.clock before
// the move empties the argument.
NetWorker::NetWorker(NetWorkerSettings settings) : Time(settings.clock), _settings(std::move(settings)) {}

NetWorker::NetWorker(int32_t maxConnections, NetWorkerSettings settings)
    : MaxConnections(maxConnections), Time(settings.clock), _settings(std::move(settings)) {}

bool NetWorker::Connect(const std::string&, int, int) {
    return false;
}

void NetWorker::Disconnect(const PlayerPtr&) {}

void NetWorker::SendDisconnect(const PlayerPtr&) {}

void NetWorker::SetConnectStr(const std::string& connectStr) {
    // Hashing happens before the lock is taken, so readers wait only for the assignment.
    auto digest = TeskHash::SHA1ComputeHashFromStr(connectStr);
    std::lock_guard lock(_connectReqLock);
    _connectReqStr = TeskHash::ToBase64(digest);
}

std::string NetWorker::GetConnectReqStr() const {
    std::lock_guard lock(_connectReqLock);
    return _connectReqStr;
}

std::optional<IPEndPoint> NetWorker::ResolveHost(const std::string& host, int port) {
    const auto portNumber = static_cast<uint16_t>(port);
    // Answered without a lookup, and always with the IPv4 loopback.
    if (host == "localhost") return IPEndPoint(asio::ip::address_v4::loopback(), portNumber);
    asio::error_code ec;
    // The error_code overload lets a host name fall through to the DNS lookup instead of throwing.
    asio::ip::address literal = asio::ip::make_address(host, ec);
    if (!ec) return IPEndPoint(literal, portNumber);
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    // This lookup is synchronous: it blocks the calling thread, and the local io_context never
    // needs to be run. The service is left empty because the port is added to the result below.
    auto results = resolver.resolve(host, "");  // throws on a failing lookup
    if (results.empty()) return std::nullopt;
    return IPEndPoint(results.begin()->endpoint().address(), portNumber);
}

bool NetWorker::IsServer() const {
    // Tests the runtime type, so a transport counts as a server exactly when its class also
    // derives from IServer.
    return dynamic_cast<const IServer*>(this) != nullptr;
}

FramePtr NetWorker::GeneratePing() {
    return TicksFrame(VornMsgId::PING, GetNewUniqueMsgId(), Time.GetUtcNowTick(), IsStream());
}

FramePtr NetWorker::GeneratePong(TeskUtcTime time) {
    return TicksFrame(VornMsgId::PONG, GetNewUniqueMsgId(), TeskDateTime::ToTick(time), IsStream());
}

void NetWorker::OnMessageReceived(const PlayerPtr& player, const FramePtr& frame) {
    switch (frame->_msgId) {
        case VornMsgId::PING: {
            // The PONG returns the sender's own ticks, so the round trip is measured on one clock
            // and the two machines need not agree on the time.
            TeskUtcTime time = TeskDateTime::FromTick(ReadTicks(*frame));
            SendPong(player, time);
            break;
        }
        case VornMsgId::PONG: {
            // Converting to a time and back applies the range check to the ticks before they are
            // subtracted.
            int64_t sentTicks = TeskDateTime::ToTick(TeskDateTime::FromTick(ReadTicks(*frame)));
            double ms = static_cast<double>(Time.GetUtcNowTick() - sentTicks) /
                        static_cast<double>(TeskDateTime::TicksPerMillisecond);
            // Ticks ahead of the local clock give, say, -3 ms: no event is raised and the previous
            // latency stays.
            if (IsMeasurableRoundTrip(ms)) OnPingRecieved(ms, player);
            break;
        }
        case VornMsgId::BYTE_DATA:
            _byteDataReceived.Raise(player, frame);
            break;
        default:
            break;
    }
}

void NetWorker::OnServerAccepted() {
    // Set before the event so that subscribers already see Me as connected.
    if (PlayerPtr me = GetMe()) me->_isConnected = true;
    serverAccepted.Raise(shared_from_this());
}

void NetWorker::OnPingRecieved(double ping, const PlayerPtr& player) {
    // Subscribers run before the latency is stored, so during the event the player still shows the
    // previous value; the new one is the argument.
    onPingPong.Raise(ping, shared_from_this());
    if (player) player->RoundTripLatency = ClampedLatencyMs(ping);
}

void NetWorker::FireConnectionError() {
    _onConnectError.Raise(shared_from_this());
}

void NetWorker::FireDisconnected() {
    disconnected.Raise(shared_from_this());
}

JsonNode NetWorker::GetConnectInfoNode() const {
    std::lock_guard lock(_connectInfoLock);
    return _connectInfoNode;
}

PlayerPtr NetWorker::GetMe() const {
    // The returned shared_ptr keeps the peer alive even if SetMe replaces it right afterwards.
    std::lock_guard lock(_meLock);
    return Me;
}

void NetWorker::SetMe(PlayerPtr me) {
    std::lock_guard lock(_meLock);
    Me = std::move(me);
}

void NetWorker::ResetConnectInfo(const std::string& host, int port) {
    std::lock_guard lock(_connectInfoLock);
    // Starting from a fresh object keeps entries of an earlier attempt from showing up in this
    // one's diagnostics.
    _connectInfoNode = JsonNode::object();
    _connectInfoNode["host"] = host;
    _connectInfoNode["port"] = port;
}

}  // namespace TeskVorn::Networking
