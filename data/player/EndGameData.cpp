/*
 * Resets the result of a match and carries it as a small size-prefixed record, read in the order
 * written.
 */
#include "data/player/EndGameData.h"

#include "data/common/TCByteRecord.h"

void EndGameData::Clear() {
    *this = EndGameData();
}

ByteArray EndGameData::ToByteData() const {
    TeskByteList body;
    // One byte for the end, one for the side and four for the id make the 6 bytes of BODY_SIZE; a
    // changed field must change that constant too.
    TCByteRecord::WriteEnumByte(body, _end);
    TCByteRecord::WriteEnumByte(body, _winPlaySide);
    body.Write(_winChaId);
    return body.GetBytesWithSize();
}

ByteArray EndGameData::ToByteData(const EndGameData* endGameData) {
    return TCByteRecord::Of(endGameData);
}

std::optional<EndGameData> EndGameData::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    if (!body) return std::nullopt;
    EndGameData data;
    data._end = TCByteRecord::ReadEnumByte<ThaiChessEnd>(*body);
    data._winPlaySide = TCByteRecord::ReadEnumByte<ThaiChessPlaySide>(*body);
    data._winChaId = body->ReadUInt();
    return data;
}
