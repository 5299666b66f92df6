#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/boundary/RoomReports.h"
#include "server/master/lobby/LobbyHost.h"

// The host listener of thaichess-server, kept behind a narrow header so that
// the runtime does not see the host's records. Clients' reports go to
// `store`; every report also goes to the report file as a JSON line.
struct HostListenerConfig {
    std::string bind = "127.0.0.1";
    int port = 7531;
    std::filesystem::path roomsFile;   // "" = none
    std::filesystem::path reportFile;  // "" = none
    std::filesystem::path refusedWordsFile;
    int computerLevel = 1;
    // kind ("HostPLAY_ERROR", ...), where (room, match, account), JSON text.
    std::function<void(const std::string& kind, const std::string& where, const std::string& text)> store;

    // The master in the same process. `toMaster` runs work on the master's
    // strand (the host's answers go through it); the four reports below are
    // called from the host's threads and must post to the master themselves.
    // Without them the host runs alone.
    std::function<void(std::function<void()>)> toMaster;
    std::function<void(const RoomEndReport& report)> roomEnded;
    std::function<void(int64_t roomId)> roomDestroyed;
    std::function<void(int64_t roomId, uint32_t id)> memberExit;
    std::function<void(int64_t roomId, uint32_t viewerId)> viewerKicked;
    // A master in another process (port 0: none): the host links to it over
    // the transport with the host key and serves its rooms from there.
    std::string masterAddress = "127.0.0.1";
    int masterPort = 0;
    std::string hostKey;  // never logged
    std::function<void(const std::string&)> log;
    // The addresses ROOM_READY_JOIN names ("" IPv4: the bind address).
    std::string publicIpv4;
    std::string publicIpv6;
};

class HostListener {
public:
    virtual ~HostListener() = default;
    virtual int Port() const = 0;
    virtual void Stop() = 0;
    // The master's side of the boundary (HOST_MS_ROOM_CREATE, _CHA_JOIN,
    // _CHA_LEAVE); answers go through the config's `toMaster`.
    virtual LobbyHost& Lobby() = 0;
    // With a master in another process: whether the master has taken the
    // host key on the current link.
    virtual bool IsLinkedToMaster() const = 0;

    // Binds, seeds the rooms file's rooms and starts; throws
    // std::runtime_error with a one-line reason (a malformed rooms file names
    // the file and the member).
    static std::unique_ptr<HostListener> Open(const HostListenerConfig& config);
};
