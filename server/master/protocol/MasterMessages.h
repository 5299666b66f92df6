#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/common/TCMMsgId.h"
#include "data/player/ChaStats.h"
#include "data/units/Currency.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJson.h"

// Composers of the messages the master sends: each gives the whole BYTE_DATA
// payload, id byte first.
namespace MasterMessages {

// A message without fields.
ByteArray Empty(TCMMsgId id);
// A message whose only field is one string (catalogues, JSON lists, pushes).
ByteArray Text(TCMMsgId id, std::string_view text);
ByteArray Json(TCMMsgId id, const JsonNode& node);
// BUY_SHOP_ITEM_RES, CHA_QUEST_CLAIM_RES: one result byte.
ByteArray Result(TCMMsgId id, bool ok);

ByteArray AppConnectRes(const JsonNode& info);
ByteArray DateUpdate(int32_t serverDays);
ByteArray DownTime(int64_t tick);
ByteArray StatsUpdate(const ChaStats& stats);
ByteArray CurrencyUpdate(const Currency& ccy);

// MSG_RES(request) 1.
ByteArray MsgResOk(TCMMsgId request);
// MSG_RES(request) 2, sid.
ByteArray MsgResFail(TCMMsgId request, int32_t sid);
ByteArray LoginOk(std::string_view name, int64_t downTick, std::string_view srvMsg,
                  std::string_view metadata);
ByteArray LoginBanned(int64_t banEndTick);
ByteArray SetNameOk(std::string_view storedName);

ByteArray ChaData(std::string_view gameToken, uint32_t id, uint8_t userType, std::string_view name,
                  const Currency& ccy, const ChaStats& stats);

}  // namespace MasterMessages
