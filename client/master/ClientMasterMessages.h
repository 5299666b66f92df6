#pragma once

#include <cstdint>
#include <string>

#include "client/master/TCMMsgIdText.h"
#include "client/session/ClientSessionEnums.h"
#include "data/common/ClientEnums.h"
#include "data/player/PlayerEnums.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJson.h"

// The master messages the client manager sends, composed for
// ClientManager::SendMasterData.
class ClientMasterMessages {
public:
    // {"version", "type"} as JSON text.
    static ByteArray AppConnectReq(const std::string& version, ClientType clientType);
    static ByteArray LoginReq(uint32_t userId, const std::string& gkey);
    static ByteArray LogoutReq();
    static ByteArray SetName(const std::string& name);
    static ByteArray ClActiveStatusUpdate(ActiveStatus status);
    static ByteArray PyerActionViewAd(TeskAdType adType, TeskAdId adId);
    // REPORT: the type byte, the text, and JSON text of {"lastGame",
    // "reportType", "detail"}.
    static ByteArray Report(int32_t reportType, const std::string& detail, const JsonNode& lastGame);
    // A message with no fields.
    static ByteArray Empty(TCMMsgId id);
};
