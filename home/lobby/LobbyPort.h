#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "client/session/ClientJoinRoomInfo.h"
#include "client/session/ClientSessionEnums.h"
#include "data/common/ClientEnums.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/PlaySettingsData.h"
#include "data/player/PlayerEnums.h"
#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/ByteArray.h"

// What the lobby needs of the client: the master connection, the player, and
// the state kept across scenes (the client manager holds it in the game;
// tests give their own).
class LobbyPort {
public:
    virtual ~LobbyPort() = default;

    virtual void SendMaster(const ByteArray& data) = 0;
    // Reports the player's status to the master (only on a change).
    virtual void ReportStatus(ActiveStatus status) = 0;
    virtual uint32_t PlayerId() const = 0;
    virtual std::string PlayerName() const = 0;
    virtual int64_t AppTimeMs() const = 0;

    // State kept across scenes.
    virtual RequestRoomInfo& Request() = 0;
    virtual std::map<int64_t, ClientRoomInfo>& DeclinedRooms() = 0;
    virtual ClientJoinRoomInfo& JoinRoomInfo() = 0;
    virtual ThaiChessPlayMode& PlayMode() = 0;
    virtual GameRoomTab& RoomTab() = 0;
    virtual int32_t& ViewChannelId() = 0;
    virtual PlaySettingsData& PlaySettings() = 0;
    virtual void SavePlaySettings() = 0;

    // The models the player will use, as item ids into Request()._useItems.
    virtual void CalcUseItems() = 0;
    // Opens the host connection of a ready room; the lobby hears the outcome
    // through LobbyModel::OnHostConnected / OnHostConnectFailed.
    virtual void ConnectHost(const std::string& ipv4, const std::string& ipv6, int32_t port) = 0;
    // Opens the play scene (the request and the join information are set).
    virtual void LoadPlayScene() = 0;
};
