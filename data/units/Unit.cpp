/*
 * Keeps an allowance of use whose value is read according to its type: a count, a length of time,
 * an end tick, or nothing for types without a limit. UnitTimeToDate turns a length of time into an
 * end tick, Add extends a count or an end tick, DecreaseUnit spends a count, and CheckValid tells
 * whether the allowance still holds. Callers pass the current tick in.
 */
#include "data/units/Unit.h"

#include <limits>

#include "data/common/TCByteRecord.h"
#include "framework/json/TeskJson.h"
#include "framework/util/TeskDateTime.h"

namespace {

// Values come from the server; saturate instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b picks the
    // limit.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Subtracting a negative b can only overflow upwards, and a positive b only downwards.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // An overflowing product has no zero factor, so differing signs mean it fell below the
    // minimum.
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace

void Unit::Clear() {
    _type = UnitType::None;
    _val = 0;
}

JsonNode Unit::ToJson() const {
    JsonNode node = JsonNode::object();
    node["type"] = static_cast<int32_t>(_type);
    node["val"] = _val;
    return node;
}

void Unit::FromJson(const JsonNode& node) {
    // Without an object the unit keeps its present type and value.
    if (!node.is_object()) return;
    _type = static_cast<UnitType>(TeskJson::GetInt(node, "type"));
    _val = TeskJson::GetLong(node, "val");
}

ByteArray Unit::ToByteData() const {
    TeskByteList body;
    TCByteRecord::WriteEnumByte(body, _type);
    body.Write(_val);
    return body.GetBytesWithSize();
}

void Unit::FromByteData(TeskByte& reader) {
    auto body = TCByteRecord::ReadBody(reader);
    if (!body) return;
    // Both values are read before either is stored, so a throw on a truncated record leaves the
    // unit unchanged.
    const auto type = TCByteRecord::ReadEnumByte<UnitType>(*body);
    const int64_t val = body->ReadLong();
    _type = type;
    _val = val;
}

int64_t Unit::DurationTicks(UnitType type) {
    switch (type) {
        case UnitType::Hour:
            return TeskDateTime::TicksPerHour;
        case UnitType::Minute:
            return TeskDateTime::TicksPerMinute;
        case UnitType::Second:
            return TeskDateTime::TicksPerSecond;
        case UnitType::Milli:
            return TeskDateTime::TicksPerMillisecond;
        default:
            // 0 marks a type that is not a length of time; Add and UnitTimeToDate both test for
            // it.
            return 0;
    }
}

bool Unit::Add(const Unit& addingUnit, int64_t nowTick) {
    switch (_type) {
        case UnitType::Permanent:
            return true;
        case UnitType::Number:
            if (addingUnit._type != UnitType::Number) return false;
            _val = SaturatingAdd(_val, addingUnit._val);
            return true;
        case UnitType::Date: {
            if (addingUnit._type == UnitType::Date) {
                // A Date replaces the end outright, even with an earlier one.
                _val = addingUnit._val;
                return true;
            }
            const int64_t factor = DurationTicks(addingUnit._type);
            if (factor == 0) return false;
            // An end already past restarts from now. With end 100, now 500 and 50 ticks to add,
            // the new end is 550, not 150.
            if (_val < nowTick) _val = nowTick;
            _val = SaturatingAdd(_val, SaturatingMul(addingUnit._val, factor));
            return true;
        }
        default:
            return false;
    }
}

bool Unit::CheckValid(int64_t nowTick) const {
    switch (_type) {
        case UnitType::Permanent:
        case UnitType::Once:
            return true;
        case UnitType::Date:
            // The end tick itself no longer counts as valid.
            return nowTick < _val;
        case UnitType::Number:
        case UnitType::Hour:
        case UnitType::Minute:
        case UnitType::Second:
        case UnitType::Milli:
            // A length of time does not run down by itself; it stays valid while positive, until
            // it is turned into a Date.
            return _val > 0;
        default:
            return false;
    }
}

void Unit::UnitTimeToDate(int64_t nowTick) {
    const int64_t factor = DurationTicks(_type);
    // A unit that is already a Date stops here, so a second call does not move its end.
    if (factor == 0) return;
    _val = SaturatingAdd(nowTick, SaturatingMul(_val, factor));
    _type = UnitType::Date;
}

void Unit::DecreaseUnit(int64_t num) {
    if (_type != UnitType::Number) return;
    // A count of 3 less 5 gives -2, which is then raised to 0.
    _val = SaturatingSub(_val, num);
    if (_val < 0) _val = 0;
}
