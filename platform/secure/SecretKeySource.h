#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// 32 bytes: the key of the protected credentials.
using CredentialKey = std::array<uint8_t, 32>;

// A place that keeps the credential key away from the files it protects.
class ISecretKeySource {
public:
    virtual ~ISecretKeySource() = default;
    // For log lines.
    virtual std::string GetName() const = 0;
    // The stored key; none when there is none or the place does not answer.
    virtual std::optional<CredentialKey> LoadKey() = 0;
    // False when the place cannot keep it.
    virtual bool StoreKey(const CredentialKey& key) = 0;
};

}  // namespace platform
