/*
 * Keeps a player's match counts and points, adds records together and converts them to JSON or a
 * binary record. Count sums stop at the int32 limits instead of overflowing. The binary writer and
 * reader depend on the same field order.
 */
#include "data/player/ChaStats.h"

#include <algorithm>
#include <limits>

#include "data/common/TCByteRecord.h"
#include "framework/json/TeskJson.h"

namespace {

// Adds in 64 bits, where two int32 values cannot overflow, then limits the result: 2147483647 + 1
// stays 2147483647.
int32_t ClampedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void ChaStats::Clear() {
    *this = ChaStats();
}

void ChaStats::Add(const ChaStats& addStats) {
    _win = ClampedSum(_win, addStats._win);
    _lose = ClampedSum(_lose, addStats._lose);
    _draw = ClampedSum(_draw, addStats._draw);
    _leave = ClampedSum(_leave, addStats._leave);
    // The points are doubles and are added without a limit.
    _point += addStats._point;
    _highestPoint += addStats._highestPoint;
}

// With 10 wins, 5 losses, 3 draws and 2 matches left, the result is 18. Each partial sum is
// limited separately.
int32_t ChaStats::GetTotalPlay() const {
    return ClampedSum(ClampedSum(_win, _lose), _draw);
}

// Sets members on the caller's node, so the stats can sit beside other members in one object;
// ToJson starts from an empty one.
void ChaStats::WriteToJson(JsonNode& node) const {
    node["win"] = _win;
    node["lose"] = _lose;
    node["draw"] = _draw;
    node["leave"] = _leave;
    node["point"] = _point;
    node["highestPoint"] = _highestPoint;
}

JsonNode ChaStats::ToJson() const {
    JsonNode node = JsonNode::object();
    WriteToJson(node);
    return node;
}

ChaStats ChaStats::CreateFromJson(const JsonNode& node) {
    ChaStats stats;
    stats._win = TeskJson::GetInt(node, "win");
    stats._lose = TeskJson::GetInt(node, "lose");
    stats._draw = TeskJson::GetInt(node, "draw");
    stats._leave = TeskJson::GetInt(node, "leave");
    stats._point = TeskJson::GetDouble(node, "point");
    stats._highestPoint = TeskJson::GetDouble(node, "highestPoint");
    return stats;
}

// Four int32 values and two doubles make 16 + 16 = 32 bytes, which is BODY_SIZE. Changing a field
// means changing that constant and CreateFromByteData as well.
ByteArray ChaStats::ToByteData() const {
    TeskByteList body;
    body.Write(_win);
    body.Write(_lose);
    body.Write(_draw);
    body.Write(_leave);
    body.Write(_point);
    body.Write(_highestPoint);
    return body.GetBytesWithSize();
}

ByteArray ChaStats::ToByteData(const ChaStats* info) {
    return TCByteRecord::Of(info);
}

std::optional<ChaStats> ChaStats::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    // An absent record gives none, which callers can tell apart from a present record full of
    // zeros.
    if (!body) return std::nullopt;
    ChaStats stats;
    stats._win = body->ReadInt();
    stats._lose = body->ReadInt();
    stats._draw = body->ReadInt();
    stats._leave = body->ReadInt();
    stats._point = body->ReadDouble();
    stats._highestPoint = body->ReadDouble();
    return stats;
}
