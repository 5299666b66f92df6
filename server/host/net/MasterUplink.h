#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/boundary/HostLinkMessages.h"
#include "server/host/room/HostReports.h"

class TeskNetClient;

struct MasterUplinkConfig {
    std::string masterAddress = "127.0.0.1";
    int masterPort = 7530;
    std::string connectStr = "thaichess-1";
    // Presented in HOST_HS_CONNECT; never logged.
    std::string hostKey;
    // Where the master sends the players (ROOM_READY_JOIN) and how many
    // rooms this host takes.
    std::string publicIpv4 = "127.0.0.1";
    std::string publicIpv6;
    int port = 0;
    int capacity = 0;
    // Pause before the next connect attempt after a failure or a drop.
    int retryMs = 1000;
};

// A host in its own process: its link to the master. It connects like a
// client, presents the host key (HOST_HS_CONNECT) and then serves the
// master's HOST_MS_* requests through the handlers, answering each with
// MSG_RES. It is also where the host's reports go: they are sent while the
// link is up and kept while it is down; a HOST_HS_ROOM_END stays kept until
// the master has answered it, and is sent again when the link returns (the
// master takes each match once). A refused key ends the link for good.
//
// Thread-safe: reports come from room strands, the master's requests arrive
// on the transport's thread, connect attempts run on the uplink's own thread.
class MasterUplink final : public HostReportSink {
public:
    using Answer = std::function<void(int32_t sid)>;
    struct Handlers {
        std::function<void(const LobbyRoomCreate&, Answer)> createRoom;
        std::function<void(const HostLinkMessages::ChaJoin&, Answer)> joinMember;
        std::function<void(const HostLinkMessages::ChaLeave&)> leaveMember;
        // Reports a client sent the host (stored by the host's own storage
        // when it has one); also called for what the link itself logs.
        std::function<void(const StoredReport&)> store;
        std::function<void(const std::string&)> log;
    };

    MasterUplink(MasterUplinkConfig config, Handlers handlers);
    ~MasterUplink() override;
    MasterUplink(const MasterUplink&) = delete;
    MasterUplink& operator=(const MasterUplink&) = delete;

    void Start();
    // Closes the link and waits for the uplink's thread.
    void Stop();
    // Whether the master has accepted the key on the current connection.
    bool IsLinked() const;
    // Whether the master refused the key (the uplink then stops trying).
    bool IsRefused() const;
    // HOST_HS_ROOM_END reports the master has not answered yet.
    size_t UnansweredResults() const;

    void RoomEnd(const RoomEndReport& report) override;
    void RoomDestroy(int64_t roomId, RoomDestroyReason reason) override;
    void ChaExit(int64_t roomId, uint32_t id, RoomChaType type) override;
    void ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) override;
    void Store(const StoredReport& report) override;

private:
    void Run();
    void OnMessage(std::span<const uint8_t> payload);
    void SendLocked(const ByteArray& payload);
    void Queue(ByteArray payload);
    void Log(const std::string& text) const;

    const MasterUplinkConfig _config;
    const Handlers _handlers;

    mutable std::mutex _lock;
    std::condition_variable _changed;
    std::shared_ptr<TeskNetClient> _client;
    // Counts connections, so an answer for a link that has gone is dropped.
    uint64_t _generation = 0;
    bool _isConnected = false;
    bool _isDropped = false;
    bool _isLinked = false;
    bool _isRefused = false;
    bool _isStopping = false;
    // Results waiting for the master's answer, oldest first; and the other
    // reports made while the link was down.
    std::deque<ByteArray> _unanswered;
    std::deque<ByteArray> _heldReports;
    // The first of `_unanswered` that this link has not answered yet.
    size_t _answerCursor = 0;
    std::thread _thread;
};
