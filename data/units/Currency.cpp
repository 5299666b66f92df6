/*
 * Adds currencies and converts them to and from JSON and a binary record. The record is a size
 * followed by coins and then gems, and reading must take them in the order ToByteData writes them.
 */
#include "data/units/Currency.h"

#include <algorithm>
#include <limits>

#include "data/common/TCByteRecord.h"
#include "framework/json/TeskJson.h"

namespace {

int32_t ClampedSum(int32_t a, int32_t b) {
    // Widened to 64 bits because int32 overflow is undefined: 2147483647 + 1 becomes 2147483648
    // here and is clamped back to 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void Currency::Add(const Currency& addCcy) {
    _coin = ClampedSum(_coin, addCcy._coin);
    _gem = ClampedSum(_gem, addCcy._gem);
}

void Currency::Clear() {
    _coin = 0;
    _gem = 0;
}

JsonNode Currency::ToJson() const {
    JsonNode node = JsonNode::object();
    node["coin"] = _coin;
    node["gem"] = _gem;
    return node;
}

Currency Currency::CreateFromJson(const JsonNode& node) {
    return Currency(TeskJson::GetInt(node, "coin"), TeskJson::GetInt(node, "gem"));
}

ByteArray Currency::ToByteData() const {
    TeskByteList body;
    body.Write(_coin);
    body.Write(_gem);
    return body.GetBytesWithSize();
}

ByteArray Currency::ToByteData(const Currency* ccy) {
    return TCByteRecord::Of(ccy);
}

std::optional<Currency> Currency::CreateFromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    // An absent record stays distinct from a currency of zero coins and gems.
    if (!body) return std::nullopt;
    Currency ccy;
    ccy._coin = body->ReadInt();
    ccy._gem = body->ReadInt();
    return ccy;
}
