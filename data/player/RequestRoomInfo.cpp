/*
 * Packs a match request as one size-prefixed record holding the item ids, the find info and the
 * optional room settings, in that order for both writing and reading.
 */
#include "data/player/RequestRoomInfo.h"

#include "data/common/TCByteRecord.h"

void RequestRoomInfo::Clear() {
    _useItems.clear();
    _findInfo.Clear();
    _settings.reset();
}

ByteArray RequestRoomInfo::ToByteData() const {
    TeskByteList body;
    body.WriteByteArray(TeskByteFunc::ToByteData(std::span<const uint32_t>(_useItems)));
    body.WriteByteArray(_findInfo.ToByteData());
    body.WriteByteArray(TCByteRecord::Of(_settings));
    return body.GetBytesWithSize();
}

ByteArray RequestRoomInfo::ToByteData(const RequestRoomInfo* info) {
    return TCByteRecord::Of(info);
}

std::optional<RequestRoomInfo> RequestRoomInfo::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    if (!body) return std::nullopt;
    RequestRoomInfo info;
    info._useItems = body->ReadUIntArray();
    // Unlike the settings below, an absent find info does not stay absent; it becomes one with
    // default fields.
    info._findInfo = FindInfo::CreateFromByteData(*body);
    info._settings = RoomSettings::CreateFromByteData(*body);
    return info;
}
