#pragma once

#include <cstdint>

namespace TeskVorn::Networking {

// The transport message id, the first byte of every frame.
enum class VornMsgId : uint8_t {
    NONE = 0,
    CONNECT_REQ = 1,         // payload: string, the connect token
    CONNECT_RES = 2,         // payload: uint64, the network id given to the client
    NETWORK_ID_REQUEST = 3,  // ignored on receipt
    MAX_CONNECTIONS = 4,     // ignored on receipt
    DISCONNECT = 5,          // empty; the connection closes
    PING = 6,                // payload: int64, the sender's UTC ticks
    PONG = 7,                // payload: int64, the ticks of the PING answered
    BYTE_DATA = 8,           // payload: one game-protocol message
};

}  // namespace TeskVorn::Networking
