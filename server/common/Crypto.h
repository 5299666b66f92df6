#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small cryptographic helpers of the servers, all on OpenSSL.
namespace ServerCrypto {

// `count` bytes from OpenSSL's random source; throws std::runtime_error when
// the source fails (never falls back to a weaker generator).
std::vector<uint8_t> RandomBytes(size_t count);
// `byteCount` random bytes as unpadded base64url text.
std::string RandomToken(size_t byteCount);
// A uniformly drawn index below `bound` (bound > 0).
uint32_t RandomIndex(uint32_t bound);

// RFC 4648 base64url without padding, and standard base64 with padding.
std::string Base64Url(std::string_view bytes);
std::string Base64(std::string_view bytes);
// Both alphabets, padding optional; none on any other character.
bool DecodeBase64(std::string_view text, std::string& out);

// Raw 32-byte SHA-256 digest, and its lower-case hex text.
std::string Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// Equality of two byte strings whose running time does not depend on where
// they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace ServerCrypto
