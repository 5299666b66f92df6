// A host in another process: HOST_HS_CONNECT with the host key, then the
// host's answers, results and reports over the same connection.
#include "framework/lang/TeskSid.h"
#include "server/boundary/HostLinkMessages.h"
#include "server/common/Crypto.h"
#include "server/master/MasterService.h"
#include "server/master/hostlink/RemoteHost.h"
#include "server/master/lobby/LobbyService.h"

namespace {

// Names the request being answered, with 0 for success or a TeskSid for a refusal.
ByteArray Answer(TCMMsgId request, int32_t sid) {
    return HostLinkMessages::WriteReply({request, sid});
}

}  // namespace

// Dispatch calls this only for a connection still in TransportAccepted, so `conn` is never the
// connection of the host already linked.
void MasterService::HandleHostConnect(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto hello = HostLinkMessages::ReadHello(fields);
    // The key is compared in full whatever its length, and never logged.
    const bool isKeyRight = hello && !_settings.hostKey.empty() &&
                            ServerCrypto::ConstantTimeEquals(hello->hostKey, _settings.hostKey);
    if (!isKeyRight) {
        Log(LogLevel::Warning, "master: connection {0} is refused as a host", conn.id);
        // Has to go out before the close, since Send drops everything once isClosing is set.
        Send(conn, Answer(TCMMsgId::HOST_HS_CONNECT, static_cast<int32_t>(TeskSid::Error)));
        CloseConnection(conn, "not a host");
        return;
    }
    if (_remoteHost) {
        // The newer link wins; the older one is a connection the host lost.
        if (MasterConnection* older = FindConn(_remoteHost->ConnId())) {
            // Taking the old connection out of the Host state keeps its later disconnect from
            // reaching DropHost; the link is dropped right below instead.
            older->state = MasterConnState::TransportAccepted;
            CloseConnection(*older, "replaced by a newer host link");
        }
        // Must run before _hostBeforeRemote is set: it gives the lobby its former host back.
        // Otherwise the RemoteHost about to be destroyed would be remembered as the host to return
        // to.
        DropHost(_remoteHost->ConnId());
    }
    conn.state = MasterConnState::Host;
    _hostBeforeRemote = _lobby->Host();
    _remoteHost =
        std::make_unique<RemoteHost>(_link, conn.id, LobbyHostAddress{hello->ipv4, hello->ipv6, hello->port});
    _lobby->SetHost(_remoteHost.get());
    Log(LogLevel::Info, "master: host linked on connection {0} ({1} port {2}, {3} rooms)", conn.id,
        hello->ipv4, hello->port, hello->capacity);
    Send(conn, Answer(TCMMsgId::HOST_HS_CONNECT, 0));
}

void MasterService::DropHost(uint64_t connId) {
    // A late call for a connection that has been replaced must not unseat the newer host.
    if (!_remoteHost || _remoteHost->ConnId() != connId) return;
    Log(LogLevel::Warning, "master: the host on connection {0} is gone", connId);
    // Moved to a local so that _remoteHost is already null and the lobby has its former host when
    // the waiting answers fail. The object is destroyed on return, after the lobby has let go of
    // the pointer.
    std::unique_ptr<RemoteHost> gone = std::move(_remoteHost);
    _lobby->SetHost(_hostBeforeRemote);
    _hostBeforeRemote = nullptr;
    gone->FailPending();
}

void MasterService::HandleHostMessage(MasterConnection& conn, TCMMsgId id, std::span<const uint8_t> fields) {
    // Only the current link may speak for the lobby's rooms.
    if (!_remoteHost || _remoteHost->ConnId() != conn.id) return;
    switch (id) {
        case TCMMsgId::MSG_RES: {
            auto reply = HostLinkMessages::ReadReply(fields);
            if (!reply) return OnMalformed(conn, id);
            // An answer that nothing waited for is logged, but does not count as malformed.
            if (!_remoteHost->OnAnswer(reply->request, reply->sid))
                Log(LogLevel::Warning, "master: the host answered {0}, which nothing waited for",
                    TCMMsgIdName(static_cast<uint8_t>(reply->request)));
            return;
        }
        case TCMMsgId::HOST_HS_ROOM_END: {
            auto report = HostLinkMessages::ReadRoomEnd(fields);
            // An unreadable report gets no answer, because OnMalformed has no reply for this id.
            if (!report) return OnMalformed(conn, id);
            Send(conn, Answer(id, ApplyRoomEnd(*report)));
            return;
        }
        case TCMMsgId::HOST_HS_ROOM_DESTROY: {
            auto destroy = HostLinkMessages::ReadRoomDestroy(fields);
            if (!destroy) return OnMalformed(conn, id);
            // Unlike a room's end, this notice and the two below are not answered.
            _lobby->OnRoomDestroyed(destroy->roomId);
            return;
        }
        case TCMMsgId::HOST_HS_ROOM_CHA_EXIT: {
            auto exit = HostLinkMessages::ReadChaExit(fields);
            if (!exit) return OnMalformed(conn, id);
            _lobby->OnMemberExit(exit->roomId, exit->id);
            return;
        }
        case TCMMsgId::HOST_HS_ROOM_CHA_KICK: {
            auto kick = HostLinkMessages::ReadChaKick(fields);
            if (!kick) return OnMalformed(conn, id);
            _lobby->OnViewerKicked(kick->roomId, kick->viewerId);
            return;
        }
        default:
            // Client requests and unknown ids are not a host's to send.
            return;
    }
}
