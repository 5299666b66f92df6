#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/core/NetEvent.h"

namespace TeskVorn::Networking {

class NetWorker;

// A networker found on the local network.
struct BroadcastEndpoints {
    std::string Address;
    uint16_t Port = 0;
    bool IsServer = false;
};

using BroadcastEndpointEvent = NetEvent<const BroadcastEndpoints&, const std::shared_ptr<NetWorker>&>;

}  // namespace TeskVorn::Networking
