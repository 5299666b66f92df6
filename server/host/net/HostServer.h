#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <asio/steady_timer.hpp>

#include "framework/lang/TeskSid.h"
#include "rules/match/ChessMatchClock.h"
#include "server/host/room/HostReports.h"
#include "server/host/room/HostRoom.h"
#include "server/host/room/HostRoomSettings.h"
#include "server/host/room/RoomSetup.h"

namespace TeskVorn::Networking {
class TCPServer;
class HandlerExecutor;
class PeerStrands;
}  // namespace TeskVorn::Networking

// Server time: ms since 0001-01-01 UTC (Unix ms + 62 135 596 800 000), the
// clients' application time.
class HostSystemClock final : public ChessMatchClock {
public:
    static constexpr int64_t UNIX_EPOCH_SERVER_MS = 62135596800000;
    int64_t NowMs() const override;
    static const HostSystemClock& Instance();
};

struct HostServerConfig {
    std::string bind = "127.0.0.1";
    int port = 7531;
    std::string connectStr = "thaichess-1";
    int networkThreads = 1;
    int handlerThreads = 2;
    int32_t maxConnections = 20000;
    int32_t joinDeadlineMs = 20000;
    int32_t silenceMs = 30000;
    int32_t maxFrameBytes = 256 * 1024;
    int32_t messagesPerSecond = 50;
    int32_t malformedInARow = 3;
    int32_t roomCapacity = 10000;
    // Server ms; the system's clock when null. A manual clock needs
    // RunDueTimers() after each change.
    const ChessMatchClock* clock = nullptr;
    HostRoomSettings room;
};

// The host listener: the transport's TCP server side, one strand per
// connection (PeerStrands) and one strand per room, each room with a timer
// on its own strand. A connection speaks only after CONNECT_ROOM admitted it,
// and only to its room; everything it sends is read by ReadHostRequest.
class HostServer {
public:
    HostServer(HostServerConfig config, HostReportSink& reports);
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    // Binds and starts; returns the bound port. Throws std::runtime_error.
    int Start();
    // Every room goes (reported), every client gets DISCONNECT, threads join.
    void Stop();
    int Port() const { return _port; }

    // The master's side: HOST_MS_ROOM_CREATE (None, or RoomFull (135 is
    // "no capacity" for the master), or Error for a room id in use).
    TeskSid CreateRoom(RoomSetup setup);
    // Runs work on the room's strand (HOST_MS_CHA_JOIN, HOST_MS_CHA_LEAVE);
    // false when there is no such room.
    bool PostToRoom(int64_t roomId, std::function<void(HostRoom&)> work);
    size_t RoomCount() const;
    // Runs every room's due work now (for a manual clock); returns once
    // every room has run it.
    void RunDueTimers();

private:
    class Rooms;
    class Connections;

    void ScheduleJoinSweep();
    void ArmJoinSweep();
    void SweepLateJoins();

    HostServerConfig _config;
    HostReportSink& _reports;
    const ChessMatchClock& _clock;
    std::unique_ptr<TeskVorn::Networking::HandlerExecutor> _executor;
    std::shared_ptr<TeskVorn::Networking::TCPServer> _tcp;
    std::shared_ptr<Rooms> _rooms;
    std::shared_ptr<Connections> _connections;
    std::shared_ptr<TeskVorn::Networking::PeerStrands> _strands;
    std::unique_ptr<asio::steady_timer> _joinSweep;
    int _port = 0;
    bool _started = false;
    bool _stopped = false;
    std::atomic<bool> _stopping{false};
};
