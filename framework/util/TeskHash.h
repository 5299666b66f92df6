#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TeskHash {
public:
    using Sha1Digest = std::array<uint8_t, 20>;

    // SHA-1 digest of the UTF-8 bytes of `str`.
    static Sha1Digest SHA1ComputeHashFromStr(std::string_view str);
    static Sha1Digest SHA1ComputeHash(std::span<const uint8_t> bytes);

    // Standard Base64 (RFC 4648, section 4) with padding.
    static std::string ToBase64(std::span<const uint8_t> bytes);

    // Two lower-case hexadecimal digits per byte, no separators.
    static std::string ToHex(std::span<const uint8_t> bytes);
    // The bytes of two hexadecimal digits each (either case); none when the
    // text has an odd length or another character.
    static std::optional<std::vector<uint8_t>> FromHex(std::string_view hex);

    // The characters GenerateRandomChar draws from.
    static constexpr std::string_view RandomChars =
        "1234567890qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";

    // `length` characters drawn uniformly from RandomChars with an ordinary
    // (not cryptographic) generator; "" when length is 0 or less. Not for
    // secrets.
    static std::string GenerateRandomChar(int32_t length);

    template <class Generator>
    static std::string GenerateRandomChar(int32_t length, Generator& generator) {
        if (length <= 0) return {};
        std::uniform_int_distribution<size_t> pick(0, RandomChars.size() - 1);
        std::string text(static_cast<size_t>(length), '\0');
        for (char& c : text) c = RandomChars[pick(generator)];
        return text;
    }
};
