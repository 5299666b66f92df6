/*
 * Checks both sides of the WebSocket opening handshake as plain text, without a socket. A client
 * key goes into ConnectionHeader, ValidateConnectionHeader turns that request into the server's
 * answer, and ValidateResponseHeader compares the answer with the key. The remaining tests feed in
 * altered requests and answers that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/tcp/Websockets.h"

using TeskVorn::Networking::Websockets;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}
std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A known pair pins the hash itself. The round trip further down uses the same function on both
// sides and would not notice a wrong one.
TEST(WebsocketsTest, KeyCheckMatchesTheRfcExample) {
    EXPECT_EQ(Websockets::HeaderHashKeyCheck("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebsocketsTest, HeaderHashKeyIs28CharactersAndVaries) {
    std::string a = Websockets::HeaderHashKey(), b = Websockets::HeaderHashKey();
    // 20 bytes in Base64 take 28 characters, the last one being padding.
    EXPECT_EQ(a.size(), 28u);
    EXPECT_EQ(a.back(), '=');
    EXPECT_NE(a, b);
}

TEST(WebsocketsTest, ConnectionHeaderLines) {
    EXPECT_EQ(Text(Websockets::ConnectionHeader("KEY", 8080, "game.example")),
              "GET / HTTP/1.1\r\nHost: game.example:8080\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: KEY\r\nSec-WebSocket-Version: 13\r\n");
}

TEST(WebsocketsTest, ServerAnswerIsAcceptedByTheClientCheck) {
    const std::string key = Websockets::HeaderHashKey();
    auto answer = Websockets::ValidateConnectionHeader(Websockets::ConnectionHeader(key, 1));
    ASSERT_TRUE(answer);
    EXPECT_EQ(Text(*answer),
              "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
              "Sec-WebSocket-Accept: " +
                  Websockets::HeaderHashKeyCheck(key) + "\r\n\r\n");
    EXPECT_TRUE(Websockets::ValidateResponseHeader(key, *answer));
    // The answer is bound to its key: a fresh key hashes to another accept value, so the same
    // answer fails.
    EXPECT_FALSE(Websockets::ValidateResponseHeader(Websockets::HeaderHashKey(), *answer));
}

TEST(WebsocketsTest, ResponseCheckRefusesOtherAnswers) {
    const std::string key = "abc";
    const std::string accept = "Sec-WebSocket-Accept: " + Websockets::HeaderHashKeyCheck(key);
    // Lines ending in a bare \n pass here, while the answer in the test above uses \r\n. The check
    // has to take both.
    EXPECT_TRUE(Websockets::ValidateResponseHeader(
        key, Bytes("HTTP/1.1 101 Switching Protocols\nConnection: Upgrade\nUpgrade: websocket\n" + accept)));
    // Each entry breaks one thing: the status, the order of the two upgrade lines, a missing
    // accept line, a wrong accept value, and no text at all. The order counts even though both
    // lines are present.
    const std::string refused[] = {
        "HTTP/1.1 200 OK\nConnection: Upgrade\nUpgrade: websocket\n" + accept,
        "HTTP/1.1 101 Switching Protocols\nUpgrade: websocket\nConnection: Upgrade\n" + accept,
        "HTTP/1.1 101 Switching Protocols\nConnection: Upgrade\nUpgrade: websocket",
        "HTTP/1.1 101 Switching Protocols\nConnection: Upgrade\nUpgrade: websocket\nSec-WebSocket-Accept: x",
        "",
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(Websockets::ValidateResponseHeader(key, Bytes(text))) << text;
}

TEST(WebsocketsTest, OnlyGetRequestsAreAnswered) {
    EXPECT_FALSE(Websockets::ValidateConnectionHeader(Bytes("POST / HTTP/1.1\r\n")));
    EXPECT_FALSE(Websockets::ValidateConnectionHeader(Bytes("")));
}

}  // namespace
