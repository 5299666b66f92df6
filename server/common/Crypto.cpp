/*
 * Wraps OpenSSL's random source, SHA-256 and constant-time comparison, and adds base64 coding of
 * its own. Tokens and index draws both take their bytes from RandomBytes, so a failing source
 * surfaces as an exception in either. One encoder serves both base64 alphabets, while the decoder
 * accepts the two mixed. The functions keep no state between calls.
 */
#include "server/common/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace ServerCrypto {

std::vector<uint8_t> RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random source failed");
    }
    return bytes;
}

std::string RandomToken(size_t byteCount) {
    auto bytes = RandomBytes(byteCount);
    return Base64Url(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// With bound 10, UINT32_MAX % 10 is 5, so limit is 4294967290 and the six values from there up are
// drawn again. Kept, they would make the remainders 0 to 5 slightly more likely. A bound of 0
// would divide by zero.
uint32_t RandomIndex(uint32_t bound) {
    // Rejection sampling keeps the draw uniform.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        auto bytes = RandomBytes(4);
        uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
        if (value < limit) return value % bound;
    }
}

namespace {

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Bytes go through uint8_t first because a signed char of 0x80 or more would otherwise
        // sign-extend over its neighbours' bits.
        uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One leftover byte fills two characters, its last four bits being zero: 0xFF gives the
    // indexes 63 and 48, so "/w==" in the standard alphabet and "_w" in the URL one.
    if (rest == 1) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        if (pad) out += "==";
    } else if (rest == 2) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        if (pad) out += '=';
    }
    return out;
}

int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
    return Encode(bytes, kUrl, false);
}
std::string Base64(std::string_view bytes) {
    return Encode(bytes, kStd, true);
}

bool DecodeBase64(std::string_view text, std::string& out) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A lone last character carries six bits, too few for a byte, so no valid text has this
    // length.
    if (text.size() % 4 == 1) return false;
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = DecodeChar(c);
        // By now out has been cleared and may hold a partial result, so callers must ignore it on
        // false.
        if (v < 0) return false;
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        // At most 12 pending bits are ever needed, so older ones may shift off the top of acc.
        // Fewer than eight bits left at the end are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += char(acc >> bits & 0xFF);
        }
    }
    return true;
}

std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return std::string(reinterpret_cast<char*>(digest), size);
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digest = Sha256(bytes);
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char c : digest) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    return hex;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must match first.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ServerCrypto
