#pragma once

#include <asio/ip/address.hpp>

namespace TeskVorn::Networking {

// The address family of a socket.
enum class AddressFamily { InterNetwork, InterNetworkV6 };

// The family's "any" address.
inline asio::ip::address AnyAddressOf(AddressFamily family) {
    if (family == AddressFamily::InterNetwork) return asio::ip::address_v4::any();
    return asio::ip::address_v6::any();
}

}  // namespace TeskVorn::Networking
