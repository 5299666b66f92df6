#pragma once

#include "platform/secure/SecretKeySource.h"

namespace platform {

// The key in the desktop's secret service (libsecret: GNOME Keyring, KWallet
// through its bridge, ...). Tried only when a session bus is announced, so
// that a machine without one never waits on it.
class SecretServiceKeySource : public ISecretKeySource {
public:
    std::string GetName() const override { return "secret-service"; }
    std::optional<CredentialKey> LoadKey() override;
    bool StoreKey(const CredentialKey& key) override;

    // Whether a session bus is announced in the environment.
    static bool IsSessionBusAnnounced();
};

}  // namespace platform
