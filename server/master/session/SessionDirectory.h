#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "server/common/ClientSessionTable.h"

// The master's table of client ids, readable from any thread: the web
// service asks it whether a login's clientId names a live connection that is
// application-connected and not logged in. Only the master's strand writes.
class SessionDirectory final : public ClientSessionTable {
public:
    void SetAwaitingLogin(const std::string& clientId, bool awaiting);
    void Remove(const std::string& clientId);
    // Whether clientId names a live master connection that waits for a login.
    bool IsAwaitingLogin(std::string_view clientId) const override;

private:
    mutable std::mutex _lock;
    std::map<std::string, bool, std::less<>> _awaitingByClientId;
};

// Checks the access key a LOGIN_REQ presents: authorised by the web login for
// this account and this connection's clientId, live, and not yet consumed.
// Consuming it is one step, so a key is never accepted twice.
class LoginKeyVerifier {
public:
    virtual ~LoginKeyVerifier() = default;
    virtual bool ConsumeAuthorisedKey(const std::string& gkey, uint32_t accountId,
                                      const std::string& clientId) = 0;
};
