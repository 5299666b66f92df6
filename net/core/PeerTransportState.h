#pragma once

namespace TeskVorn::Networking {

// What a transport keeps for one peer beyond what NetworkingPlayer holds (the
// reliable-UDP queues and sequence numbers). The transport derives from it;
// the peer owns it and tells it when the peer disconnects.
class PeerTransportState {
public:
    virtual ~PeerTransportState() = default;

    // The peer is no longer connected: drop what waits to be sent and wake
    // whatever waits for it.
    virtual void OnDisconnect() = 0;
};

}  // namespace TeskVorn::Networking
