#pragma once

#include <string>

#include <asio/ip/address.hpp>

namespace TeskVorn::Networking {

// Finds the device's own private IPv4 address.
class LocalNetworkScanning {
public:
    // The first private IPv4 address the device's host name resolves to, or
    // "" when there is none (or the lookup fails).
    static std::string GetLocalIPAddress();

    // 10.x.x.x, 172.16.x.x to 172.31.x.x, 192.168.x.x; false for IPv6.
    static bool IsPrivateIP(const asio::ip::address& address);
};

}  // namespace TeskVorn::Networking
