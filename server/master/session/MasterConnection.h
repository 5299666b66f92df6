#pragma once

#include <cstdint>
#include <deque>
#include <string>

// Where one client connection stands.
enum class MasterConnState {
    TransportAccepted,  // CONNECT_RES sent; waiting for APP_CONNECT_REQ
    AppConnected,       // APP_CONNECT_RES sent (also after logout, kick, ban)
    LoggedIn,           // LOGIN_REQ succeeded
    Host,               // a host process that presented the host key
};

// One client connection of the master. Owned and touched only by the
// master's strand.
struct MasterConnection {
    uint64_t id = 0;
    MasterConnState state = MasterConnState::TransportAccepted;
    std::string clientId;
    std::string version;
    int32_t clientType = 0;

    uint32_t accountId = 0;  // while logged in
    bool isLoaded = false;   // CHA_DATA_REQ answered in this session
    std::string gameToken;

    // Ticks of the deadlines and of the flood window.
    int64_t acceptedTick = 0;
    int64_t appConnectedTick = 0;  // also reset at logout
    int64_t floodWindowStart = 0;
    int32_t floodCount = 0;
    int32_t malformedInRow = 0;
    bool isClosing = false;

    // PLAY_ERROR ticks of this connection while no account is logged in.
    std::deque<int64_t> playErrorTicks;
};
