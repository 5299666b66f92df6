/*
 * Builds the byte messages for the master connection. Each one starts with its id byte from Start,
 * followed by its fields in the order they are written. That order and the type passed to each
 * Write are the wire format, so the reader must change together with them.
 */
#include "client/master/ClientMasterMessages.h"

#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"

namespace {

TeskByteList Start(TCMMsgId id) {
    TeskByteList list;
    // The id is narrowed to one byte, so message ids must stay within 0 to 255.
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray ClientMasterMessages::AppConnectReq(const std::string& version, ClientType clientType) {
    JsonNode node = JsonNode::object();
    node["version"] = version;
    node["type"] = static_cast<int32_t>(clientType);
    TeskByteList list = Start(TCMMsgId::APP_CONNECT_REQ);
    list.Write(TeskJson::ToText(node));
    return list.GetBytes();
}

ByteArray ClientMasterMessages::LoginReq(uint32_t userId, const std::string& gkey) {
    TeskByteList list = Start(TCMMsgId::LOGIN_REQ);
    list.Write(userId);
    list.Write(gkey);
    return list.GetBytes();
}

ByteArray ClientMasterMessages::LogoutReq() {
    return Empty(TCMMsgId::LOGOUT_REQ);
}

ByteArray ClientMasterMessages::SetName(const std::string& name) {
    TeskByteList list = Start(TCMMsgId::SET_NAME);
    list.Write(name);
    return list.GetBytes();
}

ByteArray ClientMasterMessages::ClActiveStatusUpdate(ActiveStatus status) {
    TeskByteList list = Start(TCMMsgId::CL_ACTIVE_STATUS_UPDATE);
    list.Write(static_cast<uint8_t>(status));
    return list.GetBytes();
}

ByteArray ClientMasterMessages::PyerActionViewAd(TeskAdType adType, TeskAdId adId) {
    TeskByteList list = Start(TCMMsgId::PYER_ACTION);
    // The action goes out as a 32-bit integer, but the ad type and ad id as single bytes; their
    // enum values, at most 5, fit.
    list.Write(static_cast<int32_t>(PlayerAction::ViewAd));
    list.Write(static_cast<uint8_t>(adType));
    list.Write(static_cast<uint8_t>(adId));
    return list.GetBytes();
}

ByteArray ClientMasterMessages::Empty(TCMMsgId id) {
    return Start(id).GetBytes();
}

ByteArray ClientMasterMessages::Report(int32_t reportType, const std::string& detail,
                                       const JsonNode& lastGame) {
    JsonNode node = JsonNode::object();
    node["lastGame"] = lastGame;
    node["reportType"] = reportType;
    node["detail"] = detail;
    TeskByteList list = Start(TCMMsgId::REPORT);
    // The type is sent twice, as this byte and in full inside the JSON. The two agree only for 0
    // to 255: 300 would give 44 here.
    list.Write(static_cast<uint8_t>(reportType));
    list.Write(detail);
    list.Write(TeskJson::ToText(node));
    return list.GetBytes();
}
