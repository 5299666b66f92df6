/*
 * Holds an address and port in one value that converts to and from asio's TCP and UDP endpoints,
 * compares, and prints itself for messages.
 */
#pragma once

#include <cstdint>
#include <string>

#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>

namespace TeskVorn::Networking {

// An IP address with a port, independent of the socket kind.
struct IPEndPoint {
    asio::ip::address Address;
    uint16_t Port = 0;

    // A default asio address is the IPv4 unspecified one, so a default endpoint counts as IPv4 and
    // has port 0.
    IPEndPoint() = default;
    IPEndPoint(asio::ip::address address, uint16_t port) : Address(std::move(address)), Port(port) {}
    explicit IPEndPoint(const asio::ip::tcp::endpoint& ep) : Address(ep.address()), Port(ep.port()) {}
    explicit IPEndPoint(const asio::ip::udp::endpoint& ep) : Address(ep.address()), Port(ep.port()) {}

    bool IsIpv6() const { return Address.is_v6(); }
    asio::ip::tcp::endpoint ToTcp() const { return {Address, Port}; }
    asio::ip::udp::endpoint ToUdp() const { return {Address, Port}; }

    // "127.0.0.1:15937", "[::1]:15937".
    std::string ToString() const {
        std::string addr = Address.to_string();
        // IPv6 text contains colons itself; the brackets keep the port apart from it.
        return Address.is_v6() ? "[" + addr + "]:" + std::to_string(Port) : addr + ":" + std::to_string(Port);
    }
    // "InterNetwork" or "InterNetworkV6".
    std::string FamilyName() const { return Address.is_v6() ? "InterNetworkV6" : "InterNetwork"; }

    // Addresses of different families are never equal, so an IPv4 address differs from its
    // IPv4-mapped IPv6 form.
    friend bool operator==(const IPEndPoint& a, const IPEndPoint& b) {
        return a.Address == b.Address && a.Port == b.Port;
    }
};

}  // namespace TeskVorn::Networking
