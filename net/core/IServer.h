#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TeskVorn::Networking {

class NetworkingPlayer;

// What a networker that accepts clients offers.
class IServer {
public:
    virtual ~IServer() = default;

    // Addresses (without port) refused at connect time.
    virtual std::vector<std::string> BannedAddresses() const = 0;
    // Tells the client it is dropped, then closes its connection.
    virtual void Disconnect(const std::shared_ptr<NetworkingPlayer>& player) = 0;
    // Drops the client and refuses its address for `minutes`.
    virtual void BanPlayer(uint64_t networkId, int minutes) = 0;
    virtual void StopAcceptingConnections() = 0;
    virtual void StartAcceptingConnections() = 0;
};

}  // namespace TeskVorn::Networking
