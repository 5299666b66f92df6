// The master protocol: application connect, login, logout, the server-wide
// updates and the player-data updates.
#include <cmath>

#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "client/session/ClientBuildSettings.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "ui/audio/AudioManager.h"

using namespace platform;

namespace {

// Text that cannot be parsed becomes an empty object. Text that parses to something else, such as
// an array, is returned as it is, so callers cannot count on getting an object.
JsonNode ParseOrEmpty(const std::string& text) {
    auto node = TeskJson::TryParse(text);
    return node ? *node : JsonNode::object();
}

}  // namespace

void ClientManager::RequestAppConnect() {
    SendMasterData(ClientMasterMessages::AppConnectReq(ClientBuildSettings::kClientVersion, _clientType));
}

// _loginData must hold the user id and key before this call. The answer comes back as MSG_RES and
// ends in _onLoginRes.
void ClientManager::RequestGameLogin() {
    SendMasterData(ClientMasterMessages::LoginReq(_loginData._userId, _loginData._gkey));
}

void ClientManager::SendGameLogout() {
    SendMasterData(ClientMasterMessages::LogoutReq());
}

// The new status is stored locally before it is sent, and setting the same status again sends
// nothing.
void ClientManager::SetActiveStatus(ActiveStatus status) {
    if (_playerData._status == status) return;
    _playerData._status = status;
    SendMasterData(ClientMasterMessages::ClActiveStatusUpdate(status));
}

void ClientManager::SendViewAd(TeskAdType adType, TeskAdId adId) {
    SendMasterData(ClientMasterMessages::PyerActionViewAd(adType, adId));
}

// Completes the connect that OnMasterConnected began. Only an answer that is not an object, or an
// exception while reading, counts as a failure; a field that is absent takes its default, so an
// empty object passes.
void ClientManager::HandleAppConnectRes(TeskByte& reader) {
    try {
        auto node = TeskJson::TryParse(reader.ReadUTF8String());
        if (!node || !node->is_object()) throw std::runtime_error("APP_CONNECT_RES is not a JSON object");
        _clientId = TeskJson::GetString(*node, "clientId", "");
        _serverDays = TeskJson::GetInt(*node, "serverDays", 0);
        _serverDownTick = TeskJson::GetLong(*node, "serverDownTick", 0);
        _isAllowConfig = TeskJson::GetInt(*node, "isAllowConfig", 0) != 0;
        _isTestAdServer = TeskJson::GetInt(*node, "isTestAd", 0) != 0;
        _adSrcFlagServer = TeskJson::GetInt(*node, "adSrcFlag", 0);
    } catch (const std::exception& e) {
        SendWebErrorReport("AppConnectRes", e.what());
        // An unreadable answer is shown to the player as a wrong version. Closing that popup opens
        // the exit popup and the store page, and the state does not become Connected.
        ShowOkPopup("SID_FAIL", Tr("SID_VERSION_WRONG"), [this](TeskSelect, const std::any&) {
            ShowExitPopup("SID_FAIL", "SID_CONNECT_FAIL");
            OpenStorePage();
        });
        return;
    }
    TeskLog::Log(LogLevel::Test, "ClientId:" + _clientId);
    // A down tick of 0 or less means that no shutdown is set. A tick in the past ends the connect
    // here, before the ads are initialised and _onConnected is raised, unless the configuration
    // sets isForceConnect.
    if (GetConfigInt("isForceConnect") == 0 && _serverDownTick > 0 &&
        _serverDownTick < Clock().UtcNowTick()) {
        ShowExitPopup("SID_ALERT", "SID_SRV_DOWN");
        return;
    }
    _connectState = ConnectState::Connected;
    const bool isTestAd = GetConfigInt("isTestAd", _isTestAdServer ? 1 : 0) != 0;
    int32_t adSrcFlag = GetConfigInt("adSrcFlag", _adSrcFlagServer);
    // When the server does not allow a local configuration, the default one replaces it. An ad
    // source flag of 0 then becomes -1, while any other value, such as 2, stays as it is.
    if (!_isAllowConfig) {
        _configNode = InitDefaultCliConfig();
        if (adSrcFlag == 0) adSrcFlag = -1;
    }
    _adsMgr.Init(AudioManager::Instance(), GetConfigInt("isAdEnable") != 0, isTestAd, adSrcFlag);
    _onConnected.Raise();
}

// The second byte names the request being answered. Only the login answer is handled here; the
// others are logged and left to the listeners of the general message event.
void ClientManager::HandleMsgRes(TeskByte& reader) {
    const uint8_t requestId = reader.ReadByte();
    TeskLog::Log(LogLevel::Test, "[HandleMsgRes]\t" + TCMMsgIdText(requestId));
    if (static_cast<TCMMsgId>(requestId) == TCMMsgId::LOGIN_REQ) HandleLoginReqRes(reader);
}

// The reads must keep the order of the wire format. Every path raises _onLoginRes exactly once,
// with an empty description on success.
void ClientManager::HandleLoginReqRes(TeskByte& reader) {
    TeskResult result = TeskResult::Error;
    std::string desc;
    try {
        const uint8_t resultByte = reader.ReadByte();
        // Both 0 and 1 count as success. A higher value is passed on as the result itself and is
        // followed by a text id.
        if (resultByte <= 1) {
            result = TeskResult::Ok;
            _playerData._name = reader.ReadUTF8String();
            _serverDownTick = reader.ReadLong();
            _srvMsgNode = ParseOrEmpty(reader.ReadUTF8String());
            _metadataNode = ParseOrEmpty(reader.ReadUTF8String());
        } else {
            result = static_cast<TeskResult>(resultByte);
            const auto sid = static_cast<TeskSid>(reader.ReadInt());
            desc = TeskLang::Translate(sid);
            // A ban alone carries an extra end tick, so it is read only in this branch.
            if (sid == TeskSid::LoginBanned) {
                const int64_t endTick = reader.ReadLong();
                // The end tick is the master's to choose: the difference is
                // taken in double, where no end tick can overflow it.
                const double days =
                    (static_cast<double>(endTick) - static_cast<double>(Clock().UtcNowTick())) /
                    static_cast<double>(TeskDateTime::TicksPerDay);
                // Rounds up, so a part of a day counts as a whole one. An end 36 hours away gives
                // 1.5 and shows 2 with the plural; 20 hours gives about 0.83 and shows 1 with the
                // singular. An end 12 hours ago gives -0.5, which becomes 0, and no time is added.
                const int64_t remaining = static_cast<int64_t>(std::ceil(days));
                if (remaining > 0) {
                    const std::string unit = Tr(remaining == 1 ? "SID_DAY" : "SID_DAYS");
                    desc = TeskText::Format("{0} ({1})", desc, std::to_string(remaining) + " " + unit);
                }
            }
        }
    } catch (const std::exception& e) {
        SendWebErrorReport("HandleLoginReqRes", e.what());
        // Left open by the protocol: the login screen must not wait for
        // ever, so an unreadable result ends the login as a general error.
        _onLoginRes.Raise(TeskResult::Error, Tr("SID_ERROR"));
        return;
    }
    _onLoginRes.Raise(result, desc);
}

// Stores the new value without raising an event, unlike the down time and server message updates.
void ClientManager::HandleDateUpdate(TeskByte& reader) {
    _serverDays = reader.ReadInt();
}

void ClientManager::HandleDownTime(TeskByte& reader) {
    _serverDownTick = reader.ReadLong();
    _onServerUpdate.Raise(ServerUpdateType::DownTime);
}

void ClientManager::HandleSrvMsg(TeskByte& reader) {
    _srvMsgNode = ParseOrEmpty(reader.ReadUTF8String());
    _onServerUpdate.Raise(ServerUpdateType::SrvMsg);
}

void ClientManager::HandleChaNameUpdate(TeskByte& reader) {
    _playerData._name = reader.ReadUTF8String();
    ShowOkPopup("SID_SUCCESS", TeskText::Format(Tr("SID_NAME_CHNG_TO"), _playerData._name));
    FireChaDataUpdate(ChaUpdateFlag::Name);
}

void ClientManager::HandleChaStatsUpdate(TeskByte& reader) {
    auto stats = ChaStats::CreateFromByteData(reader);
    // Data that gives no stats leaves the old ones in place and raises no update.
    if (!stats) return;
    _playerData._stats = *stats;
    FireChaDataUpdate(ChaUpdateFlag::Stats);
}

void ClientManager::HandleCurrencyUpdate(TeskByte& reader) {
    auto ccy = Currency::CreateFromByteData(reader);
    if (!ccy) return;
    // Copied before the new value is stored and sent along with the update, so listeners can work
    // out the difference.
    const Currency before = _playerData._ccy;
    _playerData._ccy = *ccy;
    FireChaDataUpdate(ChaUpdateFlag::Ccy, std::any(before));
}

namespace {

// The array of a player-data update; a text that is not an array changes nothing.
JsonNode ReadArray(TeskByte& reader) {
    auto node = TeskJson::TryParse(reader.ReadUTF8String());
    // The exception ends in HandleMasterMessage, so the update is logged and neither a data update
    // nor the general message event is raised.
    if (!node || !node->is_array()) throw std::runtime_error("the update is not a JSON array");
    return *node;
}

}  // namespace

// The array holds changes, not the full set: effects it does not name stay as they are. An entry
// whose unit is no longer valid removes the effect, and erasing an unknown id does nothing.
// Listeners get one update after the loop, not one per element.
void ClientManager::HandleChaEffUpdate(TeskByte& reader) {
    const JsonNode array = ReadArray(reader);
    for (const JsonNode& element : array) {
        ChaEffect effect = ChaEffect::CreateFromJson(element);
        if (effect._unit.CheckValid(Clock()))
            _playerData._chaEffDic[effect._id] = effect;
        else
            _playerData._chaEffDic.erase(effect._id);
    }
    FireChaDataUpdate(ChaUpdateFlag::Effect);
}

void ClientManager::HandleChaItemUpdate(TeskByte& reader) {
    const JsonNode array = ReadArray(reader);
    for (const JsonNode& element : array) {
        auto chaItem = ChaItem::CreateFromJson(element, _itemDic);
        // An element that gives no item against _itemDic is skipped, and the rest of the array is
        // still applied.
        if (!chaItem) continue;
        if (chaItem->_unit.CheckValid(Clock()))
            _playerData._chaItemDic[chaItem->GetId()] = *chaItem;
        else
            _playerData._chaItemDic.erase(chaItem->GetId());
    }
    FireChaDataUpdate(ChaUpdateFlag::Item);
}

// Follows the same merge rules as the item update, with the skills looked up through
// _skillProvider.
void ClientManager::HandleChaSkillUpdate(TeskByte& reader) {
    const JsonNode array = ReadArray(reader);
    for (const JsonNode& element : array) {
        auto chaSkill = ChaSkill::CreateFromJson(element, _skillProvider);
        if (!chaSkill) continue;
        if (chaSkill->_unit.CheckValid(Clock()))
            _playerData._chaSkillDic[chaSkill->GetId()] = *chaSkill;
        else
            _playerData._chaSkillDic.erase(chaSkill->GetId());
    }
    FireChaDataUpdate(ChaUpdateFlag::Skill);
}

void ClientManager::HandleChaQuestUpdate(TeskByte& reader) {
    const JsonNode array = ReadArray(reader);
    for (const JsonNode& element : array) {
        auto chaQuest = ChaQuest::CreateFromJson(element, _questDic);
        // Quests have no validity check here, so this update adds or replaces entries but does not
        // remove any.
        if (chaQuest) _playerData._chaQuestDic[chaQuest->GetId()] = *chaQuest;
    }
    FireChaDataUpdate(ChaUpdateFlag::Quest);
}

// Carries a single relation, not an array, and replaces the stored entry as a whole. Text that is
// not an object is ignored without an exception, so the general message event still follows.
void ClientManager::HandleRelationUpdate(TeskByte& reader) {
    auto node = TeskJson::TryParse(reader.ReadUTF8String());
    if (!node || !node->is_object()) return;
    ClientChaRelation relation = ClientChaRelation::CreateFromJson(*node);
    _playerData._chaRelaDic[relation._id] = relation;
    FireChaDataUpdate(ChaUpdateFlag::Relation, std::any(relation));
}

void ClientManager::HandleActiveStatusUpdate(TeskByte& reader) {
    const uint32_t id = reader.ReadUInt();
    const auto status = static_cast<ActiveStatus>(reader.ReadByte());
    auto it = _playerData._chaRelaDic.find(id);
    // The end test must stand first, because the status may be read only from an entry that
    // exists. An unknown id creates no relation, and an unchanged status raises no update.
    if (it == _playerData._chaRelaDic.end() || it->second._status == status) return;
    it->second._status = status;
    FireChaDataUpdate(ChaUpdateFlag::Relation, std::any(it->second));
}
