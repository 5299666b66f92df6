#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/secure/SecretKeySource.h"

namespace platform {

// Protects short credentials (login token, access key) before they go into
// an ordinary file: AES-256-GCM with a random 96-bit nonce per value and the
// value's name as associated data, so a value copied under another name does
// not open. The key comes from the first source that holds one; when none
// does, a new random key is made and kept by the first source that accepts
// it.
//
// A protected value is the text "tcenc1:" followed by the Base64 of nonce,
// cipher text and tag. Text without that prefix is a value written in clear
// by an older version and is returned as it stands.
class ProtectedStorage {
public:
    static constexpr std::string_view kPrefix = "tcenc1:";

    explicit ProtectedStorage(std::vector<std::unique_ptr<ISecretKeySource>> sources);

    // The protected form of `value`; none when no key can be had (the caller
    // then stores nothing rather than the clear text).
    std::optional<std::string> Protect(std::string_view name, std::string_view value);
    // The clear value; none when a protected value does not open (another
    // key, another name, changed bytes).
    std::optional<std::string> Unprotect(std::string_view name, std::string_view stored);
    static bool IsProtected(std::string_view stored) { return stored.substr(0, kPrefix.size()) == kPrefix; }

    // The name of the source whose key is in use ("" before first use or
    // when none answered).
    std::string GetKeySourceName();

private:
    const CredentialKey* Key();

    std::mutex _lock;
    std::vector<std::unique_ptr<ISecretKeySource>> _sources;
    std::optional<CredentialKey> _key;
    std::string _keySourceName;
    bool _isKeyTried = false;
};

}  // namespace platform
