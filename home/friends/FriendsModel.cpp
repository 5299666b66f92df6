#include "home/friends/FriendsModel.h"

#include <algorithm>
#include <any>
#include <exception>

#include "client/ClientManager.h"
#include "data/common/TCMMsgId.h"
#include "data/player/RequestRoomInfo.h"
#include "framework/encoding/TeskByte.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/log/TeskLog.h"
#include "home/friends/FriendMessages.h"
#include "net/client/TeskNetPacket.h"

FriendsModel::FriendsModel(ClientManager& manager) : _manager(manager) {
    const auto life = manager.GetLifeToken();
    _subscriptions.Subscribe(
        manager._onMasterMsgReceived, [this](const TeskNetPacket& packet) { OnMasterMsg(packet); }, life);
    _subscriptions.Subscribe(
        manager._onChaDataUpdate,
        [this](ChaUpdateFlag flag, const std::any& obj) {
            if ((flag & ChaUpdateFlag::Relation) == ChaUpdateFlag::None) return;
            if (const auto* rela = std::any_cast<ClientChaRelation>(&obj)) onRelationChanged.Raise(*rela);
        },
        life);
}

bool FriendsModel::BelongsTo(const ClientChaRelation& rela, FriendsTab tab) {
    switch (tab) {
        case FriendsTab::Friends:
            return rela._relation == Relation::FriAccept;
        case FriendsTab::Request:
            return rela._relation == Relation::FriReqFrom || rela._relation == Relation::FriReqTo;
        case FriendsTab::Block:
            return rela._relation == Relation::Block;
        case FriendsTab::None:
            break;
    }
    return false;
}

bool FriendsModel::IsPlacedLast(const ClientChaRelation& rela) {
    return (rela._relation == Relation::FriAccept && rela._status == ActiveStatus::Offline) ||
           rela._relation == Relation::FriReqTo;
}

std::vector<ClientChaRelation> FriendsModel::TabRows(const ChaRelaDic& relations, FriendsTab tab) {
    std::vector<ClientChaRelation> rows;
    for (const auto& [id, rela] : relations)
        if (BelongsTo(rela, tab)) rows.push_back(rela);
    std::stable_partition(rows.begin(), rows.end(),
                          [](const ClientChaRelation& r) { return !IsPlacedLast(r); });
    return rows;
}

std::string FriendsModel::StatusSid(const ClientChaRelation& rela) {
    if (rela._relation != Relation::FriAccept) return {};
    switch (rela._status) {
        case ActiveStatus::Online:
            return "SID_ONLINE";
        case ActiveStatus::Offline:
            return "SID_OFFLINE";
        case ActiveStatus::Busy:
            return "SID_BUSY";
        case ActiveStatus::InRoom:
            return "SID_IN_ROOM";
        case ActiveStatus::None:
            break;
    }
    return {};
}

std::string FriendsModel::RelationSid(const ClientChaRelation& rela) {
    return rela._relation == Relation::FriReqTo ? "SID_SENT" : std::string();
}

bool FriendsModel::HasWaitingRequest(const ChaRelaDic& relations) {
    return std::any_of(relations.begin(), relations.end(),
                       [](const auto& entry) { return entry.second._relation == Relation::FriReqFrom; });
}

const ChaRelaDic& FriendsModel::Relations() const {
    return _manager._playerData._chaRelaDic;
}

const ClientChaRelation* FriendsModel::Find(uint32_t id) const {
    auto it = Relations().find(id);
    return it == Relations().end() ? nullptr : &it->second;
}

void FriendsModel::RequestRelations() {
    _manager.SendMasterData(FriendMessages::RelationsReq());
}

std::string FriendsModel::RequestFriend(Relation rel, std::string_view rawName) {
    const std::string name = Trim(rawName);
    if (name.empty() || (rel != Relation::FriReqTo && rel != Relation::Block)) return {};
    std::string refusal;
    if (EqualsIgnoreCase(name, _manager._playerData._name)) {
        refusal = "SID_CANNOT_ADD";
    } else {
        for (const auto& [id, rela] : Relations()) {
            if (!EqualsIgnoreCase(rela._name, name)) continue;
            if (rela._relation != Relation::None)
                refusal =
                    rela._relation == Relation::Block ? "SID_USER_BLOCKED" : "SID_ALREADY_IN_FRIEND_LIST";
            break;
        }
    }
    if (!refusal.empty()) {
        _manager.ShowOkPopup("SID_FAIL", TeskLang::Translate(refusal));
        return refusal;
    }
    _manager.SendMasterData(FriendMessages::AddByName(name, rel));
    return {};
}

bool FriendsModel::AnswerRequest(uint32_t requesterId, bool isAccept) {
    const ClientChaRelation* rela = Find(requesterId);
    if (!rela || rela->_relation != Relation::FriReqFrom) return false;
    _manager.SendMasterData(
        FriendMessages::AnswerRequest(isAccept ? TeskSelect::Yes : TeskSelect::No, requesterId));
    return true;
}

bool FriendsModel::Remove(uint32_t otherId) {
    const ClientChaRelation* rela = Find(otherId);
    if (!rela || rela->_relation == Relation::None) return false;
    _manager.SendMasterData(FriendMessages::Remove(otherId, rela->_relation));
    return true;
}

bool FriendsModel::InvitePlay(uint32_t friendId) {
    const ClientChaRelation* rela = Find(friendId);
    if (!rela || rela->_relation != Relation::FriAccept || rela->_status != ActiveStatus::Online)
        return false;
    // The invitation makes a private room that quick matching does not offer.
    RequestRoomInfo& request = _manager._reqRoomInfo;
    if (!request._settings) request._settings.emplace();
    request._settings->_isPrivate = true;
    request._settings->_isNoMatching = true;
    _manager.SendMasterData(FriendMessages::InvitePlay(friendId, request));
    return true;
}

bool FriendsModel::JoinFriendRoom(uint32_t friendId) {
    const ClientChaRelation* rela = Find(friendId);
    if (!rela || rela->_relation != Relation::FriAccept || rela->_status != ActiveStatus::InRoom)
        return false;
    _manager.SendMasterData(FriendMessages::FriendRoomInfo(friendId));
    return true;
}

void FriendsModel::OnMasterMsg(const TeskNetPacket& packet) {
    if (!packet._frame) return;
    try {
        TeskByte& reader = packet._frame->_streamData;
        reader.ResetPointer();
        const auto id = static_cast<TCMMsgId>(reader.ReadByte());
        if (id == TCMMsgId::CHA_RELA_CONT) {
            const auto node = TeskJson::TryParse(reader.ReadUTF8String());
            if (!node || !node->is_array()) {
                TeskLog::Log(LogLevel::Error, "[FriendsModel]\tCHA_RELA_CONT: not a JSON array");
                return;
            }
            ClientChaRelation::JsonToDic(*node, _manager._playerData._chaRelaDic);
            onRelationsReloaded.Raise();
        } else if (id == TCMMsgId::CHA_RELA_ADD_RES) {
            const FriendMessages::AddResult result = FriendMessages::ReadAddResult(reader);
            if (!result.ok) _manager.ShowOkPopup("SID_FAIL", TeskLang::Translate(result.sid));
        }
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[FriendsModel]\tException:") + e.what());
    }
}

std::string FriendsModel::Trim(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool FriendsModel::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
