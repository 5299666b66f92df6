#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TeskVorn::Networking {

// Builds and checks an RFC 6455 opening handshake. The game's own
// connections never perform it.
class Websockets {
public:
    // The host named in the request's Host line unless the caller names one.
    static constexpr std::string_view DEFAULT_HOST = "localhost";

    // Base64 of the SHA-1 digest of 9 random characters (28 characters).
    static std::string HeaderHashKey();

    // Base64 of the SHA-1 digest of `data` followed by the RFC 6455 key GUID.
    static std::string HeaderHashKeyCheck(std::string_view data);

    // The request lines, each ended by CR LF, without an empty line after
    // the last one.
    static std::vector<uint8_t> ConnectionHeader(std::string_view headerHash, uint16_t port,
                                                 std::string_view host = DEFAULT_HOST);

    // Whether `bytes` is the server's "101 Switching Protocols" answer to a
    // request made with `headerHash`.
    static bool ValidateResponseHeader(std::string_view headerHash, std::span<const uint8_t> bytes);

    // Server role: the answer to a request starting with "GET", else none.
    static std::optional<std::vector<uint8_t>> ValidateConnectionHeader(std::span<const uint8_t> headers);
};

}  // namespace TeskVorn::Networking
