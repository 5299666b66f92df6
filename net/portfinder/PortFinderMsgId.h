#pragma once

#include <cstdint>
#include <string>

namespace TeskVorn::Networking {

// The first byte of every port finder datagram.
enum class PortFinderMsgId : uint8_t {
    NONE = 0,
    CL_START = 1,    // client to service, nothing after the id
    SV_SEND = 2,     // service to client
    CL_RECEIVE = 3,  // client to service: int32, the source port of the SV_SEND just received
    SV_LISTEN = 4,   // service to client, not handled
    CL_STOP = 5,     // client to service, nothing after the id
};

// "CL_START", ...; the number for a value without a name.
std::string PortFinderMsgIdName(PortFinderMsgId id);

}  // namespace TeskVorn::Networking
