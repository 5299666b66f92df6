/*
 * Stands in for the client around the lobby: messages, hosts and scene loads are recorded, while
 * the shared state is handed out by reference. A test can therefore set that state before a call
 * and read afterwards what the model wrote into it. Nothing is sent or connected, and time stands
 * still until a test changes now.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "home/lobby/LobbyPort.h"

// A lobby port that keeps what the lobby sends and asks for.
class RecordingPort final : public LobbyPort {
public:
    void SendMaster(const ByteArray& data) override { sent.push_back(data); }
    void ReportStatus(ActiveStatus s) override { status = s; }
    // Rooms with 7 in a seat are the player's own.
    uint32_t PlayerId() const override { return 7; }
    std::string PlayerName() const override { return "Me"; }
    int64_t AppTimeMs() const override { return now; }
    RequestRoomInfo& Request() override { return request; }
    std::map<int64_t, ClientRoomInfo>& DeclinedRooms() override { return declined; }
    ClientJoinRoomInfo& JoinRoomInfo() override { return join; }
    ThaiChessPlayMode& PlayMode() override { return mode; }
    GameRoomTab& RoomTab() override { return tab; }
    int32_t& ViewChannelId() override { return channel; }
    PlaySettingsData& PlaySettings() override { return saved; }
    void SavePlaySettings() override {}
    // Fixed items, so a test can tell that this was called.
    void CalcUseItems() override { request._useItems = {11, 12}; }
    // The IPv6 address is not recorded.
    void ConnectHost(const std::string& ip, const std::string&, int32_t port) override {
        hosts.push_back(ip + ":" + std::to_string(port));
    }
    void LoadPlayScene() override { ++playScenes; }

    std::vector<ByteArray> sent;
    ActiveStatus status = ActiveStatus::Online;
    int64_t now = 50000;
    RequestRoomInfo request;
    std::map<int64_t, ClientRoomInfo> declined;
    ClientJoinRoomInfo join;
    ThaiChessPlayMode mode = ThaiChessPlayMode::None;
    GameRoomTab tab = GameRoomTab::None;
    int32_t channel = 0;
    PlaySettingsData saved;
    std::vector<std::string> hosts;
    int playScenes = 0;
};
