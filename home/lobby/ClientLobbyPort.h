#pragma once

#include "home/lobby/LobbyPort.h"

class ClientManager;

// The lobby's view of the game client: the client manager's master
// connection, player and the lobby state it keeps across scenes.
class ClientLobbyPort final : public LobbyPort {
public:
    explicit ClientLobbyPort(ClientManager& manager) : _m(manager) {}

    void SendMaster(const ByteArray& data) override;
    void ReportStatus(ActiveStatus status) override;
    uint32_t PlayerId() const override;
    std::string PlayerName() const override;
    int64_t AppTimeMs() const override;
    RequestRoomInfo& Request() override;
    std::map<int64_t, ClientRoomInfo>& DeclinedRooms() override;
    ClientJoinRoomInfo& JoinRoomInfo() override;
    ThaiChessPlayMode& PlayMode() override;
    GameRoomTab& RoomTab() override;
    int32_t& ViewChannelId() override;
    PlaySettingsData& PlaySettings() override;
    void SavePlaySettings() override;
    void CalcUseItems() override;
    void ConnectHost(const std::string& ipv4, const std::string& ipv6, int32_t port) override;
    void LoadPlayScene() override;

private:
    ClientManager& _m;
};
