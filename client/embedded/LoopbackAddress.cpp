/*
 * Decides whether a configured server address points at this machine, splits such an address into
 * scheme, host and port, and tests whether a port can be bound. Hosts come out of ParseUrl without
 * brackets, the form the numeric address parser in IsPortFree needs.
 */
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "client/embedded/EmbeddedServers.h"
#include "framework/util/TeskParse.h"

bool LoopbackAddress::IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    asio::error_code error;
    const auto address = asio::ip::make_address_v4(host, error);
    // The error is checked first because a name that is not an IPv4 address leaves no meaningful
    // value to test.
    return !error && address.is_loopback();
}

std::optional<LoopbackAddress::Parsed> LoopbackAddress::ParseUrl(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    Parsed parsed;
    parsed.scheme = url.substr(0, schemeEnd);
    if (parsed.scheme != "http" && parsed.scheme != "https") return std::nullopt;
    std::string rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find('/'));
    std::string portText;
    // An IPv6 host contains colons itself, so the port is sought only after the closing bracket:
    // "[::1]:7580" gives "::1" and 7580.
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) return std::nullopt;
        parsed.host = rest.substr(1, close - 1);
        if (close + 1 < rest.size() && rest[close + 1] == ':') portText = rest.substr(close + 2);
    } else {
        const size_t colon = rest.find(':');
        parsed.host = rest.substr(0, colon);
        if (colon != std::string::npos) portText = rest.substr(colon + 1);
    }
    if (parsed.host.empty()) return std::nullopt;
    if (portText.empty()) {
        parsed.port = parsed.scheme == "https" ? 443 : 80;
    } else {
        auto port = TeskParse::ToInteger<int32_t>(portText);
        if (!port || *port <= 0 || *port > 65535) return std::nullopt;
        parsed.port = *port;
    }
    return parsed;
}

bool LoopbackAddress::IsPortFree(const std::string& host, int32_t port) {
    asio::io_context io;
    asio::error_code error;
    // The parser reads numeric addresses only and resolves no names, hence the replacement for
    // localhost.
    const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, error);
    if (error) return false;
    asio::ip::tcp::acceptor acceptor(io);
    const asio::ip::tcp::endpoint endpoint(address, static_cast<uint16_t>(port));
    acceptor.open(endpoint.protocol(), error);
    if (error) return false;
    acceptor.bind(endpoint, error);
    // The acceptor closes on return and frees the port again, so the answer holds only for this
    // moment.
    return !error;
}
