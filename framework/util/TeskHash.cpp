#include "framework/util/TeskHash.h"

#include <openssl/evp.h>

#include <stdexcept>

TeskHash::Sha1Digest TeskHash::SHA1ComputeHashFromStr(std::string_view str) {
    return SHA1ComputeHash({reinterpret_cast<const uint8_t*>(str.data()), str.size()});
}

TeskHash::Sha1Digest TeskHash::SHA1ComputeHash(std::span<const uint8_t> bytes) {
    Sha1Digest digest{};
    unsigned int size = 0;
    static const uint8_t empty = 0;
    const uint8_t* data = bytes.empty() ? &empty : bytes.data();
    if (EVP_Digest(data, bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
        size != digest.size())
        throw std::runtime_error("SHA-1 digest failed");
    return digest;
}

std::string TeskHash::ToBase64(std::span<const uint8_t> bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += alphabet[(group >> 6) & 63];
        text += alphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (rest == 2) group |= uint32_t(bytes[i + 1]) << 8;
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string TeskHash::GenerateRandomChar(int32_t length) {
    if (length <= 0) return {};
    std::mt19937 generator(std::random_device{}());
    return GenerateRandomChar(length, generator);
}
