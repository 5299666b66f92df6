/*
 * Looks up the device's host name and picks the first private IPv4 address among the results.
 */
#include "net/client/LocalNetworkScanning.h"

#include <asio/io_context.hpp>
#include <asio/ip/host_name.hpp>
#include <asio/ip/tcp.hpp>

namespace TeskVorn::Networking {

std::string LocalNetworkScanning::GetLocalIPAddress() {
    asio::error_code ec;
    // The error_code overloads report a failed lookup through `ec` instead of throwing, so it ends
    // as "".
    std::string hostName = asio::ip::host_name(ec);
    if (ec) return "";
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    auto results = resolver.resolve(hostName, "", ec);
    if (ec) return "";
    for (const auto& entry : results) {
        asio::ip::address address = entry.endpoint().address();
        if (IsPrivateIP(address)) return address.to_string();
    }
    return "";
}

bool LocalNetworkScanning::IsPrivateIP(const asio::ip::address& address) {
    if (!address.is_v4()) return false;
    auto bytes = address.to_v4().to_bytes();
    if (bytes[0] == 10) return true;
    // Only the second bytes 16 to 31 belong to this block: 172.31 passes, 172.32 does not.
    if (bytes[0] == 172 && bytes[1] >= 16 && bytes[1] <= 31) return true;
    return bytes[0] == 192 && bytes[1] == 168;
}

}  // namespace TeskVorn::Networking
