/*
 * Checks the rules for units, which pair a type with a value, and for the currency amounts. A
 * unit's value is a count, a length of time or a date in ticks, depending on its type, and the
 * tables below fix how each type is validated, added to, converted and used up. The current time
 * is passed in, either as a tick value or through a manual clock, so the limits can be tested to
 * the exact tick. Each table row works on its own unit, and its name or value is printed when it
 * fails.
 */
#include <limits>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/units/Currency.h"
#include "data/units/Unit.h"

using namespace datatest;

namespace {

struct ValidCase {
    const char* name;
    Unit unit;
    bool valid;
};

// Permanent and Once are valid whatever their value, and None never is, even with 5. Counts and
// durations must be greater than 0, and a date must be later than now, so one equal to NOW has
// expired. Type numbers outside the enum are treated as not valid.
TEST(UnitCheckValid, FollowsTheTypeTable) {
    const ValidCase cases[] = {
        {"none", Unit(UnitType::None, 5), false},
        {"permanent", Unit(UnitType::Permanent, 0), true},
        {"once", Unit(UnitType::Once, 0), true},
        {"number 1", Unit(UnitType::Number, 1), true},
        {"number 0", Unit(UnitType::Number, 0), false},
        {"number negative", Unit(UnitType::Number, -3), false},
        {"date equal to now", Unit(UnitType::Date, NOW), false},
        {"date one tick later", Unit(UnitType::Date, NOW + 1), true},
        {"date one tick earlier", Unit(UnitType::Date, NOW - 1), false},
        {"hour 1", Unit(UnitType::Hour, 1), true},
        {"minute 0", Unit(UnitType::Minute, 0), false},
        {"second 30 days", Unit(UnitType::Second, 30 * 86400), true},
        {"milli negative", Unit(UnitType::Milli, -1), false},
        {"type 9", Unit(static_cast<UnitType>(9), 1), false},
        {"type -1", Unit(static_cast<UnitType>(-1), 1), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.unit.CheckValid(NOW), c.valid) << c.name;
}

// Goes through the overload that takes a clock. Ten ticks later the date equals the current time,
// which is enough to make it expire.
TEST(UnitCheckValid, ReadsNowFromTheClock) {
    auto clock = ClockAt(NOW);
    const Unit unit(UnitType::Date, NOW + 10);
    EXPECT_TRUE(unit.CheckValid(clock));
    clock.Advance(TeskTicks(10));
    EXPECT_FALSE(unit.CheckValid(clock));
}

// after is checked for refused additions too, where it repeats the starting unit: Add must not
// change a unit when it returns false.
struct AddCase {
    const char* name;
    Unit unit;
    Unit adding;
    bool added;
    Unit after;
};

// The type of the unit being added to decides. Permanent absorbs the grant unchanged; Number takes
// only Number; Date is replaced by another date, even an earlier one, and extended by a duration.
// None, Once and a plain duration refuse. A duration counts from the later of now and the date:
// yesterday plus 2 hours gives NOW + 2 hours, while tomorrow plus 2 hours gives tomorrow + 2
// hours. Sums that would overflow stop at the largest int64_t.
TEST(UnitAdd, CombinesGrantsByType) {
    const int64_t yesterday = NOW - DAY;
    const int64_t tomorrow = NOW + DAY;
    const int64_t max = std::numeric_limits<int64_t>::max();
    const AddCase cases[] = {
        {"permanent absorbs a number", Unit(UnitType::Permanent, 0), Unit(UnitType::Number, 3), true,
         Unit(UnitType::Permanent, 0)},
        {"permanent absorbs a date", Unit(UnitType::Permanent, 0), Unit(UnitType::Date, tomorrow), true,
         Unit(UnitType::Permanent, 0)},
        {"once refuses", Unit(UnitType::Once, 0), Unit(UnitType::Once, 0), false, Unit(UnitType::Once, 0)},
        {"none refuses", Unit(UnitType::None, 0), Unit(UnitType::Number, 1), false, Unit(UnitType::None, 0)},
        {"number plus number", Unit(UnitType::Number, 3), Unit(UnitType::Number, 4), true,
         Unit(UnitType::Number, 7)},
        {"number plus date refuses", Unit(UnitType::Number, 3), Unit(UnitType::Date, tomorrow), false,
         Unit(UnitType::Number, 3)},
        {"number sum saturates", Unit(UnitType::Number, max), Unit(UnitType::Number, 1), true,
         Unit(UnitType::Number, max)},
        {"date plus earlier date takes it", Unit(UnitType::Date, tomorrow), Unit(UnitType::Date, yesterday),
         true, Unit(UnitType::Date, yesterday)},
        {"expired date plus 2 hours restarts from now", Unit(UnitType::Date, yesterday),
         Unit(UnitType::Hour, 2), true, Unit(UnitType::Date, NOW + 2 * HOUR)},
        {"running date plus 2 hours extends it", Unit(UnitType::Date, tomorrow), Unit(UnitType::Hour, 2),
         true, Unit(UnitType::Date, tomorrow + 2 * HOUR)},
        {"date equal to now plus a minute", Unit(UnitType::Date, NOW), Unit(UnitType::Minute, 3), true,
         Unit(UnitType::Date, NOW + 3 * TeskDateTime::TicksPerMinute)},
        {"date plus seconds", Unit(UnitType::Date, tomorrow), Unit(UnitType::Second, 30), true,
         Unit(UnitType::Date, tomorrow + 30 * TeskDateTime::TicksPerSecond)},
        {"date plus millis", Unit(UnitType::Date, tomorrow), Unit(UnitType::Milli, 1500), true,
         Unit(UnitType::Date, tomorrow + 15'000'000)},
        {"date plus permanent refuses", Unit(UnitType::Date, tomorrow), Unit(UnitType::Permanent, 0), false,
         Unit(UnitType::Date, tomorrow)},
        {"date plus number refuses", Unit(UnitType::Date, tomorrow), Unit(UnitType::Number, 2), false,
         Unit(UnitType::Date, tomorrow)},
        {"huge duration saturates", Unit(UnitType::Date, tomorrow), Unit(UnitType::Hour, max), true,
         Unit(UnitType::Date, max)},
        {"duration refuses", Unit(UnitType::Hour, 1), Unit(UnitType::Hour, 1), false,
         Unit(UnitType::Hour, 1)},
    };
    for (const auto& c : cases) {
        // Add changes the unit in place, so each row works on a copy and leaves the constant table
        // alone.
        Unit unit = c.unit;
        EXPECT_EQ(unit.Add(c.adding, NOW), c.added) << c.name;
        EXPECT_EQ(unit, c.after) << c.name << ": " << unit._val;
    }
}

TEST(UnitAdd, ExpiredDateRestartsFromTheClocksNow) {
    const auto clock = ClockAt(NOW);
    Unit unit(UnitType::Date, NOW - DAY);
    ASSERT_TRUE(unit.Add(Unit(UnitType::Hour, 2), clock));
    EXPECT_EQ(unit._val, NOW + 2 * HOUR);
}

// A tick is 100 nanoseconds, so a millisecond has 10,000 of them: 1500 ms become 15,000,000 ticks
// after NOW, and 2 seconds become 20,000,000. Types that are not a duration come out unchanged,
// including a date, which must not be shifted a second time.
TEST(UnitTimeToDate, TurnsDurationsIntoDatesFromNow) {
    const struct {
        Unit unit;
        Unit after;
    } cases[] = {
        {Unit(UnitType::Milli, 1500), Unit(UnitType::Date, NOW + 15'000'000)},
        {Unit(UnitType::Second, 2), Unit(UnitType::Date, NOW + 20'000'000)},
        {Unit(UnitType::Minute, 1), Unit(UnitType::Date, NOW + 600'000'000)},
        {Unit(UnitType::Hour, 2), Unit(UnitType::Date, NOW + 72'000'000'000)},
        {Unit(UnitType::Number, 4), Unit(UnitType::Number, 4)},
        {Unit(UnitType::Date, NOW + 5), Unit(UnitType::Date, NOW + 5)},
        {Unit(UnitType::Permanent, 0), Unit(UnitType::Permanent, 0)},
    };
    for (const auto& c : cases) {
        Unit unit = c.unit;
        unit.UnitTimeToDate(ClockAt(NOW));
        EXPECT_EQ(unit, c.after) << static_cast<int>(c.unit._type);
    }
}

// Taking 5 from 3 stops at 0 and does not go negative, and the unit is then no longer valid. A
// date ignores the call: its value is a point in time and not a stock to use up.
TEST(UnitDecreaseUnit, UsesUpNumbersOnly) {
    Unit number(UnitType::Number, 3);
    number.DecreaseUnit(5);
    EXPECT_EQ(number._val, 0);
    EXPECT_FALSE(number.CheckValid(NOW));

    Unit remaining(UnitType::Number, 5);
    remaining.DecreaseUnit(2);
    EXPECT_EQ(remaining._val, 3);
    EXPECT_TRUE(remaining.CheckValid(NOW));

    Unit date(UnitType::Date, NOW + 10);
    date.DecreaseUnit(5);
    EXPECT_EQ(date, Unit(UnitType::Date, NOW + 10));
}

TEST(UnitClear, ResetsToNone) {
    Unit unit(UnitType::Date, NOW);
    unit.Clear();
    EXPECT_EQ(unit, Unit());
    EXPECT_EQ(unit._type, UnitType::None);
}

// Null, a number, a string and an array are not read as a unit. The starting value 4 differs from
// the default, so a reset would show up just as a wrong parse would.
TEST(UnitFromJson, LeavesTheUnitUnchangedWithoutAnObject) {
    for (const char* text : {"null", "5", "\"x\"", "[1]"}) {
        Unit unit(UnitType::Number, 4);
        unit.FromJson(Json(text));
        EXPECT_EQ(unit, Unit(UnitType::Number, 4)) << text;
    }
}

TEST(UnitFromJson, ParsesMemberTexts) {
    Unit unit;
    // Numbers may arrive as text. This value is far above 2^53, so a detour through a double would
    // lose the final 1 and the result would no longer be NOW + 1.
    unit.FromJson(Json(R"({"type": "4", "val": "638396640000000001"})"));
    EXPECT_EQ(unit, Unit(UnitType::Date, NOW + 1));
    // A fraction is not cut down to 1: text that is no whole number gives 0. The same object is
    // reused, so the date from the step before has to be overwritten.
    unit.FromJson(Json(R"({"type": 3, "val": 1.5})"));
    EXPECT_EQ(unit, Unit(UnitType::Number, 0));
    unit.FromJson(Json(R"({"type": 3})"));
    EXPECT_EQ(unit, Unit(UnitType::Number, 0));
}

TEST(CurrencyAdd, AddsCoinsAndGemsSeparately) {
    Currency ccy(10, 2);
    ccy.Add(Currency(5, 1));
    EXPECT_EQ(ccy, Currency(15, 3));
    // The coins stand at 15 here, so adding the largest int32_t would overflow; the sum stops at
    // that limit and does not wrap to a negative amount.
    ccy.Add(Currency(std::numeric_limits<int32_t>::max(), 0));
    EXPECT_EQ(ccy._coin, std::numeric_limits<int32_t>::max());
    ccy.Clear();
    EXPECT_EQ(ccy, Currency(0, 0));
}

}  // namespace
