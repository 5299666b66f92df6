#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace TeskVorn::Networking {
class NetworkingPlayer;
}

namespace TeskVorn::Networking::Filters {

// A server side's policy on who may connect.
class IConnectionFilter {
public:
    virtual ~IConnectionFilter() = default;

    // Whether a connection from this address and port is let in at all.
    virtual bool CanConnect(const std::string& host, uint16_t port) = 0;
    // Whether this peer, once connected, is accepted.
    virtual bool CanAccept(const std::shared_ptr<NetworkingPlayer>& player) = 0;
};

}  // namespace TeskVorn::Networking::Filters
