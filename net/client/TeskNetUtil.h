#pragma once

#include <cstdint>

#include <asio/ip/address.hpp>

#include "net/base/AddressFamily.h"
#include "net/base/IPEndPoint.h"

// Address helpers.
class TeskNetUtil {
public:
    using AddressFamily = TeskVorn::Networking::AddressFamily;

    // The "any" address of each family with port 0.
    static inline const TeskVorn::Networking::IPEndPoint IPV6ANY_ENDPOINT{asio::ip::address_v6::any(), 0};
    static inline const TeskVorn::Networking::IPEndPoint IPV4ANY_ENDPOINT{asio::ip::address_v4::any(), 0};
    // Socket control code that turns off connection-reset reports on UDP
    // sockets of one desktop platform; never issued here.
    static constexpr int32_t SIO_UDP_CONNRESET = -1744830452;

    // The "any" address of the family.
    static asio::ip::address GetIpAddressType(AddressFamily family);

    // Orders IPv6 addresses before IPv4 ones; within a family by address text.
    static int CompareIpv6Ascending(const asio::ip::address& a, const asio::ip::address& b);
    // Orders IPv4 addresses before IPv6 ones; within a family by address text.
    static int CompareIpv6Descending(const asio::ip::address& a, const asio::ip::address& b);
};
