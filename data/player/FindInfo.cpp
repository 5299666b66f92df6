/*
 * Carries the wanted kind of match in two forms, a JSON object with named fields and a
 * size-prefixed binary record whose fields are known by order alone. A new field has to be added
 * to both writers and both readers.
 */
#include "data/player/FindInfo.h"

#include "data/common/TCByteRecord.h"
#include "framework/json/TeskJson.h"

void FindInfo::Clear() {
    *this = FindInfo();
}

// Sets its keys on the caller's node and leaves other keys there alone, so the fields can sit
// inside a larger object.
void FindInfo::WriteToJson(JsonNode& node) const {
    node["channelId"] = _channelId;
    node["playSide"] = static_cast<int32_t>(_playSide);
    node["thinkTimeMinute"] = _thinkTimeMinute;
    node["limitDiffPoint"] = _limitDiffPoint;
    node["ratingType"] = static_cast<int32_t>(_ratingType);
}

JsonNode FindInfo::ToJson() const {
    JsonNode node = JsonNode::object();
    WriteToJson(node);
    return node;
}

FindInfo FindInfo::CreateFromJson(const JsonNode& node) {
    FindInfo info;
    info._channelId = TeskJson::GetInt(node, "channelId");
    // The number is cast without a range check, so a value outside the enum is kept as it came.
    info._playSide = static_cast<ThaiChessPlaySide>(TeskJson::GetInt(node, "playSide"));
    info._thinkTimeMinute = TeskJson::GetInt(node, "thinkTimeMinute");
    info._limitDiffPoint = TeskJson::GetInt(node, "limitDiffPoint");
    info._ratingType = static_cast<RatingType>(TeskJson::GetInt(node, "ratingType"));
    return info;
}

ByteArray FindInfo::ToByteData() const {
    TeskByteList body;
    // The widths 4 + 1 + 4 + 4 + 1 give the 14 bytes of BODY_SIZE.
    body.Write(_channelId);
    TCByteRecord::WriteEnumByte(body, _playSide);
    body.Write(_thinkTimeMinute);
    body.Write(_limitDiffPoint);
    TCByteRecord::WriteEnumByte(body, _ratingType);
    return body.GetBytesWithSize();
}

ByteArray FindInfo::ToByteData(const FindInfo* findInfo) {
    return TCByteRecord::Of(findInfo);
}

FindInfo FindInfo::CreateFromByteData(TeskByte& reader) {
    FindInfo info;
    auto body = TCByteRecord::ReadBody(reader);
    // An absent record yields the defaults, so the caller can't tell it from a record of zeros.
    if (!body) return info;
    info._channelId = body->ReadInt();
    info._playSide = TCByteRecord::ReadEnumByte<ThaiChessPlaySide>(*body);
    info._thinkTimeMinute = body->ReadInt();
    info._limitDiffPoint = body->ReadInt();
    info._ratingType = TCByteRecord::ReadEnumByte<RatingType>(*body);
    return info;
}
