/*
 * Fixes the exact bytes of the data records and lists, so that a change to a writer or reader that
 * alters the format fails here. Records are compared with hex text in both directions, and after
 * most reads the reader's Size, the number of bytes still unread, must be 0. The other tests cover
 * the special forms: absent records, enumerations and booleans in one byte, and lists as a count
 * followed by records.
 */
#include <limits>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "RecordCodecs.h"
#include "data/items/ChaItem.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/EndGameData.h"
#include "data/player/FindInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "data/player/RoomSettings.h"
#include "data/units/Currency.h"
#include "data/units/Unit.h"

using namespace datatest;

namespace {

// The expected text goes through Hex and ToHex, so its spacing does not matter and a failure shows
// both sides in the same form.
TEST(BinaryForms, RecordsHaveTheirExactBytes) {
    for (const auto& codec : RecordCodecs())
        EXPECT_EQ(ToHex(codec.encode()), ToHex(Hex(codec.hex))) << codec.name;
}

// Reads the hex text instead of the output of encode, so a mistake made alike in the writer and
// the reader cannot cancel itself out.
TEST(BinaryForms, RecordsReadBackAndConsumeExactlyTheirBytes) {
    for (const auto& codec : RecordCodecs()) {
        auto reader = Reader(Hex(codec.hex));
        EXPECT_TRUE(codec.readsSample(reader)) << codec.name;
        EXPECT_EQ(reader.Size(), 0) << codec.name;
    }
}

// Each size includes the 4-byte prefix: the bodies are 14, 9, 8, 32 and 6 bytes.
TEST(BinaryForms, TheFindInfoRecordIs18Bytes) {
    EXPECT_EQ(FindInfo().ToByteData().size(), 18u);
    EXPECT_EQ(Unit().ToByteData().size(), 13u);
    EXPECT_EQ(Currency().ToByteData().size(), 12u);
    EXPECT_EQ(ChaStats().ToByteData().size(), 36u);
    EXPECT_EQ(EndGameData().ToByteData().size(), 10u);
}

// What counts as absent differs by type, so each case brings its own check: an empty optional, a
// default FindInfo, or a Unit left as it was.
struct AbsentCase {
    const char* name;
    ByteArray written;
    std::function<bool(TeskByte&)> readsAbsent;
};

// The four bytes are a length of zero with no body behind it. Reading must take just those four,
// and a length of -1 is treated the same way.
TEST(BinaryForms, AbsentRecordsAreFourZeroBytes) {
    const AbsentCase cases[] = {
        {"Currency", Currency::ToByteData(nullptr),
         [](TeskByte& r) { return !Currency::CreateFromByteData(r).has_value(); }},
        {"ChaStats", ChaStats::ToByteData(nullptr),
         [](TeskByte& r) { return !ChaStats::CreateFromByteData(r).has_value(); }},
        {"RoomSettings", RoomSettings::ToByteData(nullptr),
         [](TeskByte& r) { return !RoomSettings::CreateFromByteData(r).has_value(); }},
        {"RequestRoomInfo", RequestRoomInfo::ToByteData(nullptr),
         [](TeskByte& r) { return !RequestRoomInfo::CreateFromByteData(r).has_value(); }},
        {"ClientRoomChaInfo", ClientRoomChaInfo::ToByteData(nullptr),
         [](TeskByte& r) { return !ClientRoomChaInfo::CreateFromByteData(r).has_value(); }},
        {"ClientRoomInfo", ClientRoomInfo::ToByteData(nullptr),
         [](TeskByte& r) { return !ClientRoomInfo::CreateFromByteData(r).has_value(); }},
        {"EndGameData", EndGameData::ToByteData(nullptr),
         [](TeskByte& r) { return !EndGameData::CreateFromByteData(r).has_value(); }},
        {"ChaItem", Hex("00 00 00 00"),
         [](TeskByte& r) { return !ChaItem::CreateFromByteData(r, CodecItems()).has_value(); }},
        {"FindInfo gives a zero record", FindInfo::ToByteData(nullptr),
         [](TeskByte& r) {
             const FindInfo info = FindInfo::CreateFromByteData(r);
             return info == FindInfo() && info._playSide == ThaiChessPlaySide::None;
         }},
        {"Unit stays as it was", Hex("00 00 00 00"),
         [](TeskByte& r) {
             Unit unit(UnitType::Number, 2);
             unit.FromByteData(r);
             return unit == Unit(UnitType::Number, 2);
         }},
        {"a negative length is absent too", Hex("FF FF FF FF"),
         [](TeskByte& r) { return !ChaStats::CreateFromByteData(r).has_value(); }},
    };
    for (const auto& c : cases) {
        // The negative length is the one case whose bytes are not zero. It is recognised by its
        // name, so the text here and in the table must stay the same.
        if (std::string(c.name) != "a negative length is absent too") {
            EXPECT_EQ(ToHex(c.written), "00 00 00 00") << c.name;
        }
        auto reader = Reader(c.written);
        EXPECT_TRUE(c.readsAbsent(reader)) << c.name;
        EXPECT_EQ(reader.Size(), 0) << c.name;
    }
}

// 0x102 and 258 are the same number, and only its low byte 02 is written; the rest is lost, so
// values that must survive have to fit in one byte.
TEST(BinaryForms, EnumerationsAreWrittenAsTheirLowByte) {
    FindInfo find;
    find._playSide = static_cast<ThaiChessPlaySide>(0x102);
    find._ratingType = static_cast<RatingType>(258);
    EXPECT_EQ(ToHex(find.ToByteData()), "0E 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00 02");

    EndGameData end;
    // Pins the low byte of Error to 0x40; giving it another number would change the format.
    end._end = ThaiChessEnd::Error;
    EXPECT_EQ(ToHex(end.ToByteData()), "06 00 00 00 40 00 00 00 00 00");
}

// 7F and 02 would both come out false in a reader that compared the byte with 1.
TEST(BinaryForms, AnyNonZeroBoolByteIsTrue) {
    auto reader = Reader(Hex("0A 00 00 00  00 00 00 00  7F  02  00 00 00 00"));
    const auto settings = RoomSettings::CreateFromByteData(reader);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->_isPrivate);
    EXPECT_TRUE(settings->_isNoMatching);
}

// The keys equal the item ids, because the reader builds its dictionary from the ids in the
// records and the two are compared whole.
ChaItemDic TwoHeldItems() {
    ChaItemDic dic;
    dic.emplace(1, ChaItem(CodecItems().at(1), Unit(UnitType::Permanent, 0)));
    dic.emplace(12, ChaItem(CodecItems().at(12), Unit(UnitType::Number, 3)));
    return dic;
}

// Each record is 17 bytes (hex 11) after its prefix: 4 for the id, 4 for the unit's own prefix, 1
// for the unit type and 8 for its value. The comparison is by position, so item 1 has to be
// written before item 12.
TEST(BinaryForms, HeldItemDictionaryIsACountThenRecords) {
    const char* expected =
        "02 00 00 00"
        " 11 00 00 00 01 00 00 00 09 00 00 00 01 00 00 00 00 00 00 00 00"
        " 11 00 00 00 0C 00 00 00 09 00 00 00 03 03 00 00 00 00 00 00 00";
    EXPECT_EQ(ToHex(ChaItem::DicToByteData(TwoHeldItems())), ToHex(Hex(expected)));
    // A null dictionary and an empty one both become a zero count, so a reader cannot tell them
    // apart.
    EXPECT_EQ(ToHex(ChaItem::DicToByteData(nullptr)), "00 00 00 00");
    EXPECT_EQ(ToHex(ChaItem::DicToByteData(ChaItemDic())), "00 00 00 00");

    auto reader = Reader(Hex(expected));
    const auto clock = ClockAt(NOW);
    EXPECT_EQ(ChaItem::CreateDicFromByteData(reader, CodecItems(), clock), TwoHeldItems());
    EXPECT_EQ(reader.Size(), 0);
}

// The second room is default-constructed but still has to be written as a present record. List
// readers leave out entries of zero length, so otherwise only one room would come back.
TEST(BinaryForms, RoomListsAreACountThenRecords) {
    const std::vector<ClientRoomInfo> rooms = {recordsamples::Room(), ClientRoomInfo()};
    const ByteArray bytes = ClientRoomInfo::ListToByteData(rooms);
    EXPECT_EQ(ToHex(ByteArray(bytes.begin(), bytes.begin() + 4)), "02 00 00 00");

    auto reader = Reader(bytes);
    std::vector<ClientRoomInfo> read;
    ClientRoomInfo::ListFromByteData(reader, read);
    EXPECT_EQ(read, rooms);
    EXPECT_EQ(reader.Size(), 0);
}

}  // namespace
