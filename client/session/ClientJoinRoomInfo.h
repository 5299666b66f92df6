/*
 * Plain data for one room join: the addresses and port, the optional room details and the flags
 * for how to enter.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/PlayerEnums.h"
#include "rules/ThaiChessEnums.h"

// Where and how the client joins a game room.
struct ClientJoinRoomInfo {
    std::string _ip;
    std::string _ipv6;
    int32_t _port = 0;
    RoomChaType _rchaType = RoomChaType::None;
    std::optional<ClientRoomInfo> _roomInfo;
    std::map<uint32_t, ClientRoomChaInfo> _viewerRchaInfoDic;
    bool _isReconnect = false;
    bool _isReloadRoom = false;
    ThaiChessPlaySide _viewPlaySide = ThaiChessPlaySide::None;
    bool _isChatRequested = false;

    // Assigning a fresh object also resets fields added later, as long as they have default
    // values.
    void Clear() { *this = ClientJoinRoomInfo{}; }
};
