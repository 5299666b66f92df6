/*
 * Writes and reads a room as a size-prefixed binary record with the records of its two seats
 * nested at the end. The fields carry no names, so the reader must take them in the order and
 * width in which the writer put them.
 */
#include "data/player/ClientRoomInfo.h"

#include "data/common/TCByteRecord.h"

ByteArray ClientRoomInfo::ToByteData() const {
    TeskByteList body;
    body.Write(_roomId);
    body.Write(_channelId);
    body.Write(_channelRoomId);
    body.Write(_roomName);
    body.Write(_isPrivate);
    body.Write(_thinkTimeMinute);
    body.Write(_isNoRate);
    body.Write(_isUsePass);
    body.Write(_isMatch);
    // An empty seat still writes its empty record. Without it the second person would be read into
    // the first seat.
    body.WriteByteArray(TCByteRecord::Of(_firstRchaInfo));
    body.WriteByteArray(TCByteRecord::Of(_secRchaInfo));
    return body.GetBytesWithSize();
}

ByteArray ClientRoomInfo::ToByteData(const ClientRoomInfo* info) {
    return TCByteRecord::Of(info);
}

std::optional<ClientRoomInfo> ClientRoomInfo::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    // An absent record gives no room at all, which differs from a room with default fields.
    if (!body) return std::nullopt;
    ClientRoomInfo info;
    info._roomId = body->ReadLong();
    info._channelId = body->ReadInt();
    info._channelRoomId = body->ReadInt();
    info._roomName = body->ReadUTF8String();
    info._isPrivate = TCByteRecord::ReadBool(*body);
    info._thinkTimeMinute = body->ReadInt();
    info._isNoRate = TCByteRecord::ReadBool(*body);
    info._isUsePass = TCByteRecord::ReadBool(*body);
    info._isMatch = TCByteRecord::ReadBool(*body);
    // The seats are read from the body, not from the outer reader, because they lie inside this
    // room's record.
    info._firstRchaInfo = ClientRoomChaInfo::CreateFromByteData(*body);
    info._secRchaInfo = ClientRoomChaInfo::CreateFromByteData(*body);
    return info;
}

ByteArray ClientRoomInfo::ListToByteData(const std::vector<ClientRoomInfo>& datas) {
    return TCByteRecord::ListToByteData(datas);
}

void ClientRoomInfo::ListFromByteData(TeskByte& reader, std::vector<ClientRoomInfo>& cliRoomInfos) {
    cliRoomInfos.clear();
    TCByteRecord::ReadList(reader, [&] {
        if (auto info = CreateFromByteData(reader)) cliRoomInfos.push_back(std::move(*info));
    });
}
