/*
 * Checks a login key by having the shared storage consume its SHA-256 hash, then comparing the
 * account that the storage names with the one logging in.
 */
#include "server/master/session/StorageLoginKeys.h"

#include "framework/util/TeskClock.h"
#include "server/common/Crypto.h"
#include "server/store/Storage.h"
#include "server/store/StorageError.h"

bool StorageLoginKeys::ConsumeAuthorisedKey(const std::string& gkey, uint32_t accountId,
                                            const std::string& clientId) {
    // The web service's bounds: a key is 32 characters, a client id 32.
    if (gkey.empty() || gkey.size() > 64 || clientId.empty()) return false;
    try {
        const auto owner =
            _storage.ConsumeAuthorisedKey(ServerCrypto::Sha256Hex(gkey), clientId, _clock.UtcNowTick());
        return owner && *owner == accountId;
    } catch (const StorageError&) {
        // A storage failure refuses the login instead of passing the exception to the caller.
        return false;
    }
}
