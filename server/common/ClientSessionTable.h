#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

// What the web logins need to know about the master's connections: whether a
// clientId names a live connection that has finished the application connect
// and is not logged in yet. The master server implements it over its own
// session table; it is shared in the process.
class ClientSessionTable {
public:
    virtual ~ClientSessionTable() = default;
    virtual bool IsAwaitingLogin(std::string_view clientId) const = 0;
};
