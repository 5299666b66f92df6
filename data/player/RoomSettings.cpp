/*
 * Writes and reads the settings of a new room as a size-prefixed record, with fields matched by
 * order alone.
 */
#include "data/player/RoomSettings.h"

#include "data/common/TCByteRecord.h"

ByteArray RoomSettings::ToByteData() const {
    TeskByteList body;
    body.Write(_roomName);
    body.Write(_isPrivate);
    // The two flags look alike in the record, so swapping them on one side would exchange their
    // meaning unnoticed.
    body.Write(_isNoMatching);
    body.Write(_pw);
    return body.GetBytesWithSize();
}

ByteArray RoomSettings::ToByteData(const RoomSettings* settings) {
    return TCByteRecord::Of(settings);
}

std::optional<RoomSettings> RoomSettings::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    if (!body) return std::nullopt;
    RoomSettings settings;
    settings._roomName = body->ReadUTF8String();
    settings._isPrivate = TCByteRecord::ReadBool(*body);
    settings._isNoMatching = TCByteRecord::ReadBool(*body);
    settings._pw = body->ReadUTF8String();
    return settings;
}
