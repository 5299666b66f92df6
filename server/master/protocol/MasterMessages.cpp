/*
 * Builds the payloads of the master's messages: an id first, then the fields in the order they are
 * written. That order is the wire layout, so moving a Write changes what the receiver reads.
 * Answers to a request share the StartMsgRes header, while other messages begin with Start alone.
 * No state is kept between calls.
 */
#include "server/master/protocol/MasterMessages.h"

#include "framework/encoding/TeskByteList.h"
#include "framework/lang/TeskSid.h"

namespace MasterMessages {
namespace {

// The id is narrowed to uint8_t, so message ids have to stay within 0 to 255.
TeskByteList Start(TCMMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

// The header names MSG_RES first and the answered request second, which lets one message type
// serve many requests.
TeskByteList StartMsgRes(TCMMsgId request, uint8_t result) {
    TeskByteList list = Start(TCMMsgId::MSG_RES);
    list.Write(static_cast<uint8_t>(request));
    list.Write(result);
    return list;
}

// Failure is 2 rather than 0, so a reader has to compare the value and not test it for non-zero.
constexpr uint8_t kOk = 1;
constexpr uint8_t kFail = 2;

}  // namespace

ByteArray Empty(TCMMsgId id) {
    return Start(id).GetBytes();
}

ByteArray Text(TCMMsgId id, std::string_view text) {
    TeskByteList list = Start(id);
    list.Write(text);
    return list.GetBytes();
}

ByteArray Json(TCMMsgId id, const JsonNode& node) {
    return Text(id, TeskJson::ToText(node));
}

// The result directly follows the message's own id; unlike in the MSG_RES answers, no request id
// stands between them.
ByteArray Result(TCMMsgId id, bool ok) {
    TeskByteList list = Start(id);
    list.Write(ok ? kOk : kFail);
    return list.GetBytes();
}

ByteArray AppConnectRes(const JsonNode& info) {
    return Json(TCMMsgId::APP_CONNECT_RES, info);
}

ByteArray DateUpdate(int32_t serverDays) {
    TeskByteList list = Start(TCMMsgId::DATE_UPDATE);
    list.Write(serverDays);
    return list.GetBytes();
}

ByteArray DownTime(int64_t tick) {
    TeskByteList list = Start(TCMMsgId::DOWN_TIME);
    list.Write(tick);
    return list.GetBytes();
}

ByteArray StatsUpdate(const ChaStats& stats) {
    TeskByteList list = Start(TCMMsgId::CHA_STATS_UPDATE);
    list.WriteByteArray(stats.ToByteData());
    return list.GetBytes();
}

ByteArray CurrencyUpdate(const Currency& ccy) {
    TeskByteList list = Start(TCMMsgId::CHA_CCY_UPDATE);
    list.WriteByteArray(ccy.ToByteData());
    return list.GetBytes();
}

ByteArray MsgResOk(TCMMsgId request) {
    return StartMsgRes(request, kOk).GetBytes();
}

// The sid is present only on failure, so the result has to be read before it.
ByteArray MsgResFail(TCMMsgId request, int32_t sid) {
    TeskByteList list = StartMsgRes(request, kFail);
    list.Write(sid);
    return list.GetBytes();
}

ByteArray LoginOk(std::string_view name, int64_t downTick, std::string_view srvMsg,
                  std::string_view metadata) {
    TeskByteList list = StartMsgRes(TCMMsgId::LOGIN_REQ, kOk);
    list.Write(name);
    list.Write(downTick);
    list.Write(srvMsg);
    list.Write(metadata);
    return list.GetBytes();
}

// Begins exactly like MsgResFail for LOGIN_REQ, then adds the ban's end. The cast keeps the sid an
// int32_t as it is there, and the sid tells the reader that a tick follows.
ByteArray LoginBanned(int64_t banEndTick) {
    TeskByteList list = StartMsgRes(TCMMsgId::LOGIN_REQ, kFail);
    list.Write(static_cast<int32_t>(TeskSid::LoginBanned));
    list.Write(banEndTick);
    return list.GetBytes();
}

ByteArray SetNameOk(std::string_view storedName) {
    TeskByteList list = StartMsgRes(TCMMsgId::SET_NAME, kOk);
    list.Write(storedName);
    return list.GetBytes();
}

ByteArray ChaData(std::string_view gameToken, uint32_t id, uint8_t userType, std::string_view name,
                  const Currency& ccy, const ChaStats& stats) {
    TeskByteList list = Start(TCMMsgId::CHA_DATA_CONT);
    list.Write(gameToken);
    list.Write(id);
    list.Write(userType);
    list.Write(name);
    list.WriteByteArray(ccy.ToByteData());
    list.WriteByteArray(stats.ToByteData());
    return list.GetBytes();
}

}  // namespace MasterMessages
