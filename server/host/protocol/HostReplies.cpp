#include "server/host/protocol/HostReplies.h"

#include "framework/encoding/TeskByteList.h"

namespace HostReplies {

namespace {

TeskByteList Start(TCHMsgId id) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    return list;
}

}  // namespace

ByteArray Bare(TCHMsgId id) {
    return Start(id).GetBytes();
}

ByteArray ResultOk(TCHMsgId request, const ByteArray& successData) {
    TeskByteList list = Start(TCHMsgId::MSG_RES);
    list.Write(static_cast<uint8_t>(request));
    list.Write(static_cast<uint8_t>(1));
    if (!successData.empty()) list.WriteByteArray(successData);
    return list.GetBytes();
}

ByteArray ResultFail(TCHMsgId request, TeskSid sid) {
    TeskByteList list = Start(TCHMsgId::MSG_RES);
    list.Write(static_cast<uint8_t>(request));
    list.Write(static_cast<uint8_t>(2));
    list.Write(static_cast<int32_t>(sid));
    return list.GetBytes();
}

ByteArray RoomChaCont(const std::vector<ClientRoomChaInfo>& members) {
    TeskByteList list = Start(TCHMsgId::ROOM_CHA_CONT);
    list.WriteByteArray(ClientRoomChaInfo::ListToByteData(members));
    return list.GetBytes();
}

ByteArray Member(TCHMsgId id, const ClientRoomChaInfo& member) {
    TeskByteList list = Start(id);
    list.WriteByteArray(member.ToByteData());
    return list.GetBytes();
}

ByteArray Time(TCHMsgId id, int64_t serverMs) {
    TeskByteList list = Start(id);
    list.Write(serverMs);
    return list.GetBytes();
}

ByteArray LoadMatch(const std::string& loadNode, bool isStartPlay, ThaiChessReady ready,
                    int64_t turnStartMs) {
    TeskByteList list = Start(TCHMsgId::LOAD_MATCH);
    list.Write(loadNode);
    list.Write(isStartPlay);
    list.Write(static_cast<uint8_t>(ready));
    list.Write(turnStartMs);
    return list.GetBytes();
}

ByteArray SvMoveChess(uint32_t chessId, int32_t x, int32_t y, int32_t remainingMs) {
    TeskByteList list = Start(TCHMsgId::SV_MOVE_CHESS);
    list.Write(chessId);
    list.Write(x);
    list.Write(y);
    list.Write(remainingMs);
    return list.GetBytes();
}

ByteArray SvEndGame(const EndGameData& end, double pointChange, int32_t coinChange) {
    TeskByteList list = Start(TCHMsgId::SV_END_GAME);
    list.WriteByteArray(end.ToByteData());
    list.Write(pointChange);
    list.Write(coinChange);
    return list.GetBytes();
}

ByteArray Answer(TCHMsgId id, uint8_t answer) {
    TeskByteList list = Start(id);
    list.Write(answer);
    return list.GetBytes();
}

ByteArray SvChatMsg(const std::string& name, const std::string& text) {
    TeskByteList list = Start(TCHMsgId::SV_CHAT_MSG);
    list.Write(name);
    list.Write(text);
    return list.GetBytes();
}

ByteArray SvChatTurnOn(uint32_t id, bool isOn) {
    TeskByteList list = Start(TCHMsgId::SV_CHAT_TURN_ON);
    list.Write(id);
    list.Write(isOn);
    return list.GetBytes();
}

ByteArray Id(TCHMsgId id, uint32_t chaId) {
    TeskByteList list = Start(id);
    list.Write(chaId);
    return list.GetBytes();
}

}  // namespace HostReplies
