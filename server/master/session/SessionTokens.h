#pragma once

#include <string>

// Random texts from the system's cryptographic generator.
namespace SessionTokens {

// `bytes` random bytes as lower-case hex (the client id: 16 bytes, 32 chars).
std::string RandomHex(int bytes);
// `bytes` random bytes as base64url without padding (the game token: 32).
std::string RandomBase64Url(int bytes);
// Compares in time that depends only on the lengths.
bool ConstantTimeEquals(const std::string& a, const std::string& b);

}  // namespace SessionTokens
