/*
 * Draws bytes from OpenSSL's generator and spells them as hex or base64url text, and compares two
 * texts without stopping at the first difference.
 */
#include "server/master/session/SessionTokens.h"

#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace SessionTokens {
namespace {

std::vector<unsigned char> RandomBytes(int count) {
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    // Any result but 1 means the buffer was not filled with random bytes, so it throws rather than
    // give a predictable text.
    if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("the random generator failed");
    return bytes;
}

}  // namespace

std::string RandomHex(int bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : RandomBytes(bytes)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string RandomBase64Url(int bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto data = RandomBytes(bytes);
    std::string out;
    size_t i = 0;
    // Each 3 bytes give 4 characters of 6 bits. 32 bytes make 10 groups, 40 characters, and leave
    // 2 bytes for the tail below, which adds 3: 43 in all.
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i + 1 == data.size()) {
        const uint32_t n = data[i] << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
    } else if (i + 2 == data.size()) {
        const uint32_t n = (data[i] << 16) | (data[i + 1] << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
    }
    return out;
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace SessionTokens
