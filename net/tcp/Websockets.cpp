/*
 * Builds and checks the text of a WebSocket opening handshake; it does no I/O and keeps no state.
 * A client makes a key with HeaderHashKey, puts it into ConnectionHeader and passes the same key
 * to ValidateResponseHeader with the answer. A server passes the request to
 * ValidateConnectionHeader. The two sides agree because both derive the accept value through
 * HeaderHashKeyCheck.
 */
#include "net/tcp/Websockets.h"

#include <vector>

#include "framework/util/TeskHash.h"

namespace TeskVorn::Networking {
namespace {

// Both ends must append exactly this text, or their accept values differ.
constexpr std::string_view kKeyGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::string_view kAcceptPrefix = "Sec-WebSocket-Accept: ";
constexpr std::string_view kKeyPrefix = "Sec-WebSocket-Key: ";

std::string Sha1Base64(std::string_view text) {
    auto digest = TeskHash::SHA1ComputeHashFromStr(text);
    return TeskHash::ToBase64(digest);
}

std::vector<uint8_t> ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The result is a view into the caller's text: " abc\r" gives first 1, last 3 and so "abc". Text
// of white space alone gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string Websockets::HeaderHashKey() {
    return Sha1Base64(TeskHash::GenerateRandomChar(9));
}

std::string Websockets::HeaderHashKeyCheck(std::string_view data) {
    std::string text(data);
    text += kKeyGuid;
    return Sha1Base64(text);
}

std::vector<uint8_t> Websockets::ConnectionHeader(std::string_view headerHash, uint16_t port,
                                                  std::string_view host) {
    std::string request = "GET / HTTP/1.1\r\n";
    request += "Host: " + std::string(host) + ":" + std::to_string(port) + "\r\n";
    request += "Upgrade: websocket\r\n";
    request += "Connection: Upgrade\r\n";
    request += "Sec-WebSocket-Key: " + std::string(headerHash) + "\r\n";
    request += "Sec-WebSocket-Version: 13\r\n";
    return ToBytes(request);
}

bool Websockets::ValidateResponseHeader(std::string_view headerHash, std::span<const uint8_t> bytes) {
    // Dropping each CR lets the lines be compared without their ends. The views in lines point
    // into this string, so it must not change after the split.
    std::string text;
    text.reserve(bytes.size());
    for (uint8_t b : bytes)
        if (b != '\r') text.push_back(static_cast<char>(b));
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (true) {
        size_t lf = rest.find('\n');
        // The piece after the last LF is kept too, even when empty: "a\nb\n" gives "a", "b" and
        // "".
        lines.push_back(rest.substr(0, lf));
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    // Must come before the indexing below, which reads up to lines[3].
    if (lines.size() < 4) return false;
    if (lines[0] != "HTTP/1.1 101 Switching Protocols" || lines[1] != "Connection: Upgrade" ||
        lines[2] != "Upgrade: websocket" || !lines[3].starts_with(kAcceptPrefix))
        return false;
    // The prefix check guarantees a space, at index 21, so the value starts at 22.
    std::string_view accept = lines[3].substr(lines[3].find(' ') + 1);
    return accept == HeaderHashKeyCheck(headerHash);
}

std::optional<std::vector<uint8_t>> Websockets::ValidateConnectionHeader(std::span<const uint8_t> headers) {
    std::string_view text(reinterpret_cast<const char*>(headers.data()), headers.size());
    if (!text.starts_with("GET")) return std::nullopt;
    std::string_view key;
    size_t at = text.find(kKeyPrefix);
    if (at != std::string_view::npos) {
        std::string_view value = text.substr(at + kKeyPrefix.size());
        // The cut at LF leaves the CR on the value; Trim removes it, as it would otherwise be
        // hashed with the key.
        key = Trim(value.substr(0, value.find('\n')));
    }
    // HTTP wants CR LF line ends whatever the platform.
    std::string answer = "HTTP/1.1 101 Switching Protocols\r\n";
    answer += "Connection: Upgrade\r\n";
    answer += "Upgrade: websocket\r\n";
    answer += std::string(kAcceptPrefix) + HeaderHashKeyCheck(key) + "\r\n";
    // The empty line ends the HTTP header.
    answer += "\r\n";
    return ToBytes(answer);
}

}  // namespace TeskVorn::Networking
