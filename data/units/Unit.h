#pragma once

#include <cstdint>

#include "data/units/UnitEnums.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJsonFwd.h"
#include "framework/util/TeskClock.h"

class TeskByte;

// How long or how many times a grant lasts. The meaning of _val depends on
// _type (see UnitType). Whether a unit is valid, and how a duration is added
// to a date, depend on "now": the operations take it as a tick value or from
// a clock (the system clock by default).
class Unit {
public:
    // Body of the binary record: byte type, int64 value.
    static constexpr int32_t BODY_SIZE = 9;

    UnitType _type = UnitType::None;
    int64_t _val = 0;

    Unit() = default;
    Unit(UnitType type, int64_t val) : _type(type), _val(val) {}

    void Clear();
    Unit Clone() const { return *this; }

    // {"type": the UnitType, "val": the value}.
    JsonNode ToJson() const;
    // Fills this unit from a JSON object; anything else (an absent member,
    // null, a number) leaves it unchanged.
    void FromJson(const JsonNode& node);

    ByteArray ToByteData() const;
    // Reads one record; an absent record leaves the unit unchanged. Throws
    // TeskByteError on a truncated record.
    void FromByteData(TeskByte& reader);

    // Adds another grant to this one; false (and no change) when the types
    // cannot be combined:
    //   Permanent absorbs anything; Number + Number sums the counts;
    //   Date + Date takes the added date; Date + a duration extends the date,
    //   restarting from now when it has expired. Every other combination fails.
    bool Add(const Unit& addingUnit, int64_t nowTick);
    bool Add(const Unit& addingUnit, const TeskClock& clock = TeskSystemClock::Instance()) {
        return Add(addingUnit, clock.UtcNowTick());
    }

    // Permanent and Once always; Date while now < _val; Number and the
    // durations while _val > 0; None and unknown types never.
    bool CheckValid(int64_t nowTick) const;
    bool CheckValid(const TeskClock& clock = TeskSystemClock::Instance()) const {
        return CheckValid(clock.UtcNowTick());
    }

    // A duration becomes the Date that ends that long after now; other types
    // are unchanged.
    void UnitTimeToDate(int64_t nowTick);
    void UnitTimeToDate(const TeskClock& clock = TeskSystemClock::Instance()) {
        UnitTimeToDate(clock.UtcNowTick());
    }

    // Uses up `num` uses of a Number unit (never below 0); other types are
    // unchanged.
    void DecreaseUnit(int64_t num);

    // Ticks in one unit of a duration type (Hour, Minute, Second, Milli);
    // 0 for any other type.
    static int64_t DurationTicks(UnitType type);
    static bool IsDuration(UnitType type) { return DurationTicks(type) != 0; }

    bool operator==(const Unit&) const = default;
};
