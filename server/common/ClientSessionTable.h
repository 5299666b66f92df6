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

// Stand-in used while no master listener runs: client ids registered through
// the admin listener's test hook count as live; nothing else does.
class RegisteredClientIds final : public ClientSessionTable {
public:
    bool IsAwaitingLogin(std::string_view clientId) const override {
        std::lock_guard guard(_lock);
        return _ids.count(std::string(clientId)) != 0;
    }
    void Register(std::string clientId) {
        std::lock_guard guard(_lock);
        _ids.insert(std::move(clientId));
    }
    void Unregister(std::string_view clientId) {
        std::lock_guard guard(_lock);
        _ids.erase(std::string(clientId));
    }

private:
    mutable std::mutex _lock;
    std::set<std::string> _ids;
};
