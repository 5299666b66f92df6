/*
 * Gives the lobby its access to the client manager, mostly by passing calls straight through. The
 * methods that return references hand out the manager's own fields, so a write through them
 * changes its state at once. CalcUseItems does the real work, turning the player's selection into
 * the item list of the room request.
 */
#include "home/lobby/ClientLobbyPort.h"

#include <map>

#include "client/ClientManager.h"
#include "data/items/ModelItem.h"
#include "framework/lang/TeskPref.h"

void ClientLobbyPort::SendMaster(const ByteArray& data) {
    _m.SendMasterData(data);
}

void ClientLobbyPort::ReportStatus(ActiveStatus status) {
    _m.SetActiveStatus(status);
}

uint32_t ClientLobbyPort::PlayerId() const {
    return _m._playerData._id;
}

std::string ClientLobbyPort::PlayerName() const {
    return _m._playerData._name;
}

int64_t ClientLobbyPort::AppTimeMs() const {
    return _m.GetAppTimeMs();
}

RequestRoomInfo& ClientLobbyPort::Request() {
    return _m._reqRoomInfo;
}

std::map<int64_t, ClientRoomInfo>& ClientLobbyPort::DeclinedRooms() {
    return _m._declinePlayRoomDic;
}

ClientJoinRoomInfo& ClientLobbyPort::JoinRoomInfo() {
    return _m._joinRoomInfo;
}

ThaiChessPlayMode& ClientLobbyPort::PlayMode() {
    return _m._playMode;
}

GameRoomTab& ClientLobbyPort::RoomTab() {
    return _m._gameRoomTab;
}

int32_t& ClientLobbyPort::ViewChannelId() {
    return _m._viewChannelId;
}

PlaySettingsData& ClientLobbyPort::PlaySettings() {
    return _m._playSettingsData;
}

void ClientLobbyPort::SavePlaySettings() {
    _m._playSettingsData.SaveToPrefs();
    // Comes after the settings are put into the prefs, so that this save includes them.
    TeskPref::Save();
}

void ClientLobbyPort::CalcUseItems() {
    // Holds one item id per model type, with later writes winning. If the chess set gives 11 for
    // one type and 12 for another, and a usable single selection gives 20 for the second, the
    // request gets 11 and 20.
    std::map<ModelItemType, uint32_t> byType;
    // An offer's item counts when the offer is free or the player holds it.
    auto usable = [this](const std::shared_ptr<const ShopItem>& offer, const ChaItem& given) {
        const ChaItem* held = nullptr;
        return offer->_priceType == PriceType::None || _m.CanUseItem(given.GetId(), held);
    };
    if (const auto& set = _m._playerSel._selChessSet) {
        for (const ChaItem& given : set->_obtain._chaItems) {
            const auto model = std::dynamic_pointer_cast<const ModelItem>(given._item);
            // Items of the set that are not models, or that the player may not use, are passed
            // over.
            if (model && usable(set, given)) byType[model->_modelType] = given.GetId();
        }
    }
    for (const auto& [type, offer] : _m._playerSel._selModelItemDic) {
        if (!offer || offer->_obtain._chaItems.empty()) continue;
        const ChaItem& given = offer->_obtain._chaItems.front();
        // Only the first item of a single offer counts. When it is not usable, the set's item for
        // that type stays.
        if (usable(offer, given)) byType[type] = given.GetId();
    }
    auto& items = _m._reqRoomInfo._useItems;
    // Emptied first so that repeated calls do not pile up ids; the new ones follow the order of
    // the model types.
    items.clear();
    for (const auto& [type, id] : byType) items.push_back(id);
}

void ClientLobbyPort::ConnectHost(const std::string& ipv4, const std::string& ipv6, int32_t port) {
    _m.HostConnect(ipv4, ipv6, port);
}

void ClientLobbyPort::LoadPlayScene() {
    _m.LoadScene(TCScene::Play);
}
