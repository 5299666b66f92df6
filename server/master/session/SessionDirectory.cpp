/*
 * Keeps one flag per client id under a mutex, so that other threads can ask while the master's
 * strand writes.
 */
#include "server/master/session/SessionDirectory.h"

void SessionDirectory::SetAwaitingLogin(const std::string& clientId, bool awaiting) {
    std::lock_guard lock(_lock);
    _awaitingByClientId[clientId] = awaiting;
}

void SessionDirectory::Remove(const std::string& clientId) {
    std::lock_guard lock(_lock);
    _awaitingByClientId.erase(clientId);
}

bool SessionDirectory::IsAwaitingLogin(std::string_view clientId) const {
    std::lock_guard lock(_lock);
    // An unknown or removed id answers false, the same as a connection that is not waiting.
    auto found = _awaitingByClientId.find(clientId);
    return found != _awaitingByClientId.end() && found->second;
}
