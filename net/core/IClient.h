#pragma once

#include <memory>

namespace TeskVorn::Networking {

class NetworkingPlayer;

// What a networker that talks to one server offers.
class IClient {
public:
    virtual ~IClient() = default;

    // The peer that stands for the server, or none when not connected.
    virtual std::shared_ptr<NetworkingPlayer> GetServer() const = 0;
};

}  // namespace TeskVorn::Networking
