/*
 * Computes SHA-1 digests, converts bytes to Base64 and to and from hexadecimal, and makes random
 * text, leaving the digest and the encodings to OpenSSL. The functions keep no state between
 * calls. Both encoders size their string for the text plus the closing NUL that OpenSSL writes,
 * then cut it to the real length. A failed digest or hexadecimal encoding throws, while malformed
 * hexadecimal input gives an empty optional.
 */
#include "framework/util/TeskHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

TeskHash::Sha1Digest TeskHash::SHA1ComputeHashFromStr(std::string_view str) {
    return SHA1ComputeHash({reinterpret_cast<const uint8_t*>(str.data()), str.size()});
}

TeskHash::Sha1Digest TeskHash::SHA1ComputeHash(std::span<const uint8_t> bytes) {
    Sha1Digest digest{};
    unsigned int size = 0;
    // An empty span may carry a null pointer, so the digest gets a real address with length 0.
    static const uint8_t empty = 0;
    const uint8_t* data = bytes.empty() ? &empty : bytes.data();
    if (EVP_Digest(data, bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
        size != digest.size())
        throw std::runtime_error("SHA-1 digest failed");
    return digest;
}

std::string TeskHash::ToBase64(std::span<const uint8_t> bytes) {
    // EVP_EncodeBlock takes an int length and writes a closing NUL: encode
    // whole groups of three bytes a block at a time.
    constexpr size_t kBlock = 3 * 1024 * 1024;
    // Four characters for each started group of three bytes, plus the NUL: 4 bytes give (4 + 2) /
    // 3 * 4 + 1 = 9.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    size_t written = 0;
    // The block size is a multiple of 3, so padding can appear only after the last block. Each
    // further block overwrites the NUL that the one before it left.
    for (size_t at = 0; at < bytes.size(); at += kBlock) {
        const size_t length = std::min(kBlock, bytes.size() - at);
        written +=
            static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                                                bytes.data() + at, static_cast<int>(length)));
    }
    text.resize(written);
    return text;
}

std::string TeskHash::ToHex(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    std::string text(bytes.size() * 2 + 1, '\0');
    size_t length = 0;
    if (!OPENSSL_buf2hexstr_ex(text.data(), text.size(), &length, bytes.data(), bytes.size(), '\0'))
        throw std::runtime_error("hexadecimal encoding failed");
    text.resize(length - 1);  // the length counts the closing NUL
    // OpenSSL writes upper-case digits.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::vector<uint8_t>> TeskHash::FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes(hex.size() / 2);
    if (hex.empty()) return bytes;
    // A NUL inside the input ends decoding early; the length check below then rejects the text.
    const std::string text(hex);  // the decoder reads a NUL-terminated text
    size_t length = 0;
    if (!OPENSSL_hexstr2buf_ex(bytes.data(), bytes.size(), &length, text.c_str(), '\0') ||
        length != bytes.size())
        return std::nullopt;
    return bytes;
}

std::string TeskHash::GenerateRandomChar(int32_t length) {
    if (length <= 0) return {};
    std::mt19937 generator(std::random_device{}());
    return GenerateRandomChar(length, generator);
}
