// The websocket opening handshake on any bytes. The first byte picks the
// side: the server's check of a request, the client's check of an answer
// (the key is the text up to the first line end), or a round trip in which a
// request the client writes, with a key and host taken from the input, gets
// an answer from the server that the client accepts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/tcp/Websockets.h"
#include "support/FuzzCheck.h"

using TeskVorn::Networking::Websockets;

namespace {

std::string Mapped(std::span<const uint8_t> bytes, std::string_view alphabet) {
    std::string text;
    for (uint8_t b : bytes) text += alphabet[b % alphabet.size()];
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const auto answer = Websockets::ValidateConnectionHeader(rest);
            if (answer) {
                const std::string text(answer->begin(), answer->end());
                FUZZ_CHECK(text.starts_with("HTTP/1.1 101 ") && text.ends_with("\r\n\r\n"),
                           "the server's answer is a whole 101 response: " + text);
            }
            break;
        }
        case 1: {
            const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
            const size_t lineEnd = std::min(text.find('\n'), text.size());
            const std::string_view key = text.substr(0, lineEnd);
            const std::string_view answer = text.substr(std::min(lineEnd + 1, text.size()));
            (void)Websockets::ValidateResponseHeader(
                key, std::span(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
            break;
        }
        default: {
            if (rest.size() < 2) return 0;
            const uint16_t port = static_cast<uint16_t>(rest[0] | rest[1] << 8);
            const std::span<const uint8_t> texts = rest.subspan(2);
            const size_t split = texts.size() / 2;
            const std::string key = Mapped(
                texts.first(split), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
            const std::string host = Mapped(texts.subspan(split), "abcdefghijklmnopqrstuvwxyz0123456789.-");
            if (key.empty() || host.empty()) return 0;
            const auto request = Websockets::ConnectionHeader(key, port, host);
            const auto answer = Websockets::ValidateConnectionHeader(request);
            FUZZ_CHECK(answer.has_value(), "the server answers the client's request");
            FUZZ_CHECK(Websockets::ValidateResponseHeader(key, *answer),
                       "the client accepts the server's answer");
            break;
        }
    }
    return 0;
}
