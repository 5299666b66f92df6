/*
 * Turns a person in a room into a size-prefixed binary record and back, alone or in lists and
 * dictionaries. Writer and reader share no field tags, so the order of the calls is the format and
 * both must change together. The list and dictionary readers go through the single-record reader
 * and skip absent entries.
 */
#include "data/player/ClientRoomChaInfo.h"

#include "data/common/TCByteRecord.h"

ByteArray ClientRoomChaInfo::ToByteData() const {
    TeskByteList body;
    body.Write(_id);
    body.Write(_name);
    TCByteRecord::WriteEnumByte(body, _type);
    // The statistics are a nested record with its own size, which lets the reader tell none from
    // present.
    body.WriteByteArray(TCByteRecord::Of(_stats));
    return body.GetBytesWithSize();
}

ByteArray ClientRoomChaInfo::ToByteData(const ClientRoomChaInfo* info) {
    return TCByteRecord::Of(info);
}

std::optional<ClientRoomChaInfo> ClientRoomChaInfo::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    if (!body) return std::nullopt;
    ClientRoomChaInfo info;
    info._id = body->ReadUInt();
    info._name = body->ReadUTF8String();
    info._type = TCByteRecord::ReadEnumByte<RoomChaType>(*body);
    info._stats = ChaStats::CreateFromByteData(*body);
    return info;
}

ByteArray ClientRoomChaInfo::ListToByteData(const std::vector<ClientRoomChaInfo>& datas) {
    return TCByteRecord::ListToByteData(datas);
}

ByteArray ClientRoomChaInfo::DicToByteData(const ClientRoomChaInfoDic& datas) {
    return TCByteRecord::DicToByteData(datas);
}

// Clearing comes first, so a throw part-way leaves the entries already read, not the old contents.
void ClientRoomChaInfo::ListFromByteData(TeskByte& reader, std::vector<ClientRoomChaInfo>& rchaInfos) {
    rchaInfos.clear();
    TCByteRecord::ReadList(reader, [&] {
        if (auto info = CreateFromByteData(reader)) rchaInfos.push_back(std::move(*info));
    });
}

ClientRoomChaInfoDic ClientRoomChaInfo::CreateDicFromByteData(TeskByte& reader) {
    ClientRoomChaInfoDic dic;
    DicFromByteData(reader, dic);
    return dic;
}

void ClientRoomChaInfo::DicFromByteData(TeskByte& reader, ClientRoomChaInfoDic& rchaInfoDic) {
    rchaInfoDic.clear();
    TCByteRecord::ReadList(reader, [&] {
        auto info = CreateFromByteData(reader);
        // This leaves the lambda for one entry; the entries after it are still read.
        if (!info) return;
        const uint32_t id = info->_id;
        // A repeated id replaces the earlier entry, so the last record wins.
        rchaInfoDic.insert_or_assign(id, std::move(*info));
    });
}
