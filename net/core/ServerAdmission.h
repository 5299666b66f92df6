#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/base/IPEndPoint.h"
#include "net/core/IConnectionFilter.h"
#include "net/core/IServer.h"
#include "net/core/NetworkingPlayer.h"
#include "net/frame/FrameStream.h"

namespace TeskVorn::Networking {

// Who may come into a server side: the accepting switch, timed bans by
// address, an optional connection filter and the connect token. The part of
// IServer that the TCP and UDP servers share; safe to use from any thread.
class ServerAdmission : public IServer {
public:
    std::vector<std::string> BannedAddresses() const override;
    // Bans the client's address for `minutes`, then drops the client.
    void BanPlayer(uint64_t networkId, int minutes) override;
    void StopAcceptingConnections() override { _isAccepting = false; }
    void StartAcceptingConnections() override { _isAccepting = true; }

    void SetConnectionFilter(std::shared_ptr<Filters::IConnectionFilter> filter);

    // An accepted client, or none.
    virtual PlayerPtr GetPlayer(uint64_t networkId) const = 0;

protected:
    // "Now" of the bans, in app ms.
    virtual int64_t AdmissionTimeMs() const = 0;

    bool IsAccepting() const { return _isAccepting; }
    // Whether a connection from remote may come in: not banned (an expired
    // ban is forgotten) and let in by the filter.
    bool IsAddressAllowed(const IPEndPoint& remote);
    // Whether the filter accepts the peer (true without a filter).
    bool CanAccept(const PlayerPtr& peer) const;

    // Whether the frame's payload is the string `token`, compared in
    // constant time; a payload that is no string does not match.
    static bool TokenMatches(FrameStream& frame, const std::string& token);

private:
    std::shared_ptr<Filters::IConnectionFilter> GetFilter() const;

    std::atomic<bool> _isAccepting{true};
    mutable std::mutex _lock;
    // Banned address text -> end of the ban in app ms.
    std::map<std::string, int64_t> _bannedUntil;
    std::shared_ptr<Filters::IConnectionFilter> _filter;
};

}  // namespace TeskVorn::Networking
