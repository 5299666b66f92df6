#pragma once

#include "server/master/session/SessionDirectory.h"

class Storage;
class TeskClock;

// LOGIN_REQ's key check on the shared storage: the key the web login
// authorised for (account, clientId) is consumed in one step; a key of
// another account or another connection's client id, or one already used or
// expired, is refused. Keys are looked up by their hash only.
class StorageLoginKeys final : public LoginKeyVerifier {
public:
    StorageLoginKeys(Storage& storage, const TeskClock& clock) : _storage(storage), _clock(clock) {}
    bool ConsumeAuthorisedKey(const std::string& gkey, uint32_t accountId,
                              const std::string& clientId) override;

private:
    Storage& _storage;
    const TeskClock& _clock;
};
