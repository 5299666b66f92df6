/*
 * Feeds damaged or unusual bytes to the record and list readers and checks that they either throw
 * TeskByteError or stop at the right byte. A record is a 4-byte little-endian length, which does
 * not count itself, followed by the body. The tests take valid records, from RecordCodecs or from
 * sample objects, and bend them with WithBody and LengthPrefix, or spell out the bytes in hex.
 * Where reading should succeed, a marker often follows the data, and reading it back whole shows
 * that the reader consumed neither too little nor too much.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "RecordCodecs.h"
#include "data/items/ChaItem.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/FindInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "data/units/Unit.h"
#include "framework/encoding/TeskByteError.h"

using namespace datatest;

namespace {

// Reads as 0x12345678 only from its first byte. A reader that stopped one byte early, after AA BB
// CC, would get CC 78 56 34, which is 0x345678CC.
const ByteArray kMarker = Hex("78 56 34 12");
constexpr int32_t kMarkerValue = 0x12345678;

// Writes whatever length it is given, including ones that do not fit the body behind it.
ByteArray LengthPrefix(int32_t length) {
    ByteArray bytes(4);
    TeskEndian::Store(bytes.data(), length);
    return bytes;
}

// The record's bytes with its body changed by `editBody` and the length
// prefix set to `length`.
ByteArray WithBody(const ByteArray& record, int32_t length, const std::function<void(ByteArray&)>& editBody) {
    // Drops the record's own prefix, so the record must hold at least 4 bytes. The new length is
    // not compared with the edited body, which lets a case announce a false one.
    ByteArray body(record.begin() + 4, record.end());
    editBody(body);
    return Concat({LengthPrefix(length), body});
}

// A reader has to move on by the announced length, not by the fields it knows. FindInfo, for
// example, has a body of 14 bytes; here its prefix says 17, and the marker is found only if the 3
// extra bytes are passed over.
TEST(BinaryBadInput, ALongerBodyIsSkippedByItsLength) {
    for (const auto& codec : RecordCodecs()) {
        const ByteArray record = codec.encode();
        const int32_t length = static_cast<int32_t>(record.size()) - 4;
        auto reader = Reader(Concat({WithBody(record, length + 3,
                                              [](ByteArray& body) {
                                                  body.insert(body.end(), {0xAA, 0xBB, 0xCC});
                                              }),
                                     kMarker}));
        EXPECT_TRUE(codec.readsSample(reader)) << codec.name;
        EXPECT_EQ(reader.ReadInt(), kMarkerValue) << codec.name;
    }
}

// The prefix agrees with the shortened body, so the limit that must hold is the end of the record
// and not the end of the buffer. For FindInfo the prefix says 13 where the fields need 14.
TEST(BinaryBadInput, ABodyShorterThanItsFieldsThrowsInsteadOfReadingOn) {
    for (const auto& codec : RecordCodecs()) {
        const ByteArray record = codec.encode();
        const int32_t length = static_cast<int32_t>(record.size()) - 4;
        // The following bytes would complete the record if the reader ran past its body.
        auto reader = Reader(Concat(
            {WithBody(record, length - 1, [](ByteArray& body) { body.pop_back(); }), ByteArray(16, 0)}));
        EXPECT_THROW(codec.readsSample(reader), TeskByteError) << codec.name;
    }
}

TEST(BinaryBadInput, ALengthBeyondTheDataThrows) {
    for (const auto& codec : RecordCodecs()) {
        const ByteArray record = codec.encode();
        const int32_t length = static_cast<int32_t>(record.size()) - 4;
        // All the fields are still there and only the prefix is one too large, so the throw has to
        // come from comparing the length with the bytes left, not from a field running out.
        auto reader = Reader(WithBody(record, length + 1, [](ByteArray&) {}));
        EXPECT_THROW(codec.readsSample(reader), TeskByteError) << codec.name;

        // The largest int32_t value: adding even the 4 prefix bytes to it in 32 bits would
        // overflow.
        auto huge = Reader(WithBody(record, 0x7FFFFFFF, [](ByteArray&) {}));
        EXPECT_THROW(codec.readsSample(huge), TeskByteError) << codec.name;

        // Two bytes are not enough for the prefix itself.
        auto cut = Reader(ByteArray(record.begin(), record.begin() + 2));
        EXPECT_THROW(codec.readsSample(cut), TeskByteError) << codec.name;
    }
}

struct ListCase {
    // Also used by AbsentEntriesOfAListAreLeftOut, which picks the matching entry by how this name
    // starts, so a new reader or a changed name must fit that choice.
    const char* name;
    std::function<size_t(TeskByte&)> read;  // reads a list, gives its length
};

// Brings readers with different containers and arguments under one signature. Each call fills a
// new container, so the returned size counts only what this read added.
const ListCase kListReaders[] = {
    {"ChaItem::DicFromByteData",
     [](TeskByte& r) {
         ChaItemDic dic;
         ChaItem::DicFromByteData(r, CodecItems(), dic, ClockAt(NOW));
         return dic.size();
     }},
    {"ClientRoomChaInfo::ListFromByteData",
     [](TeskByte& r) {
         std::vector<ClientRoomChaInfo> list;
         ClientRoomChaInfo::ListFromByteData(r, list);
         return list.size();
     }},
    {"ClientRoomChaInfo::DicFromByteData",
     [](TeskByte& r) {
         ClientRoomChaInfoDic dic;
         ClientRoomChaInfo::DicFromByteData(r, dic);
         return dic.size();
     }},
    {"ClientRoomInfo::ListFromByteData",
     [](TeskByte& r) {
         std::vector<ClientRoomInfo> list;
         ClientRoomInfo::ListFromByteData(r, list);
         return list.size();
     }},
};

TEST(BinaryBadInput, ACountLargerThanTheDataThrowsBeforeReading) {
    for (const auto& c : kListReaders) {
        // The count is 2147483647 with 4 bytes behind it.
        auto huge = Reader(Hex("FF FF FF 7F 00 00 00 00"));
        EXPECT_THROW(c.read(huge), TeskByteError) << c.name;
        // Three absent entries announced, two present.
        auto three = Reader(Hex("03 00 00 00 00 00 00 00 00 00 00 00"));
        EXPECT_THROW(c.read(three), TeskByteError) << c.name;
    }
}

// FF FF FF FF is -1 as a signed count. The reader takes those 4 bytes and nothing more, so the
// marker comes next.
TEST(BinaryBadInput, ANegativeCountReadsAsAnEmptyList) {
    for (const auto& c : kListReaders) {
        auto reader = Reader(Concat({Hex("FF FF FF FF"), kMarker}));
        EXPECT_EQ(c.read(reader), 0u) << c.name;
        EXPECT_EQ(reader.ReadInt(), kMarkerValue) << c.name;
    }
}

TEST(BinaryBadInput, AbsentEntriesOfAListAreLeftOut) {
    for (const auto& c : kListReaders) {
        // The names of both ClientRoomChaInfo readers fail the first two tests and get a seat. The
        // item is permanent, so it is not left out as expired.
        const ByteArray entry = std::string(c.name).starts_with("ChaItem")
                                    ? ChaItem(CodecItems().at(1), Unit(UnitType::Permanent, 0)).ToByteData()
                                : std::string(c.name).starts_with("ClientRoomInfo")
                                    ? recordsamples::Room().ToByteData()
                                    : recordsamples::Seat().ToByteData();
        // Announces two entries: a zero length, which stands for an absent one, and a real record.
        // The result has size 1, so the count is the number of entries to read, not the size of
        // the list.
        auto reader = Reader(Concat({Hex("02 00 00 00 00 00 00 00"), entry, kMarker}));
        EXPECT_EQ(c.read(reader), 1u) << c.name;
        EXPECT_EQ(reader.ReadInt(), kMarkerValue) << c.name;
    }
}

// The body is 12 bytes: the count 0x40000000 and 8 bytes after it. The count is positive, so a
// check for negative values alone would let it through.
TEST(BinaryBadInput, AnIdListCountBeyondTheRecordThrows) {
    auto reader = Reader(Hex("0C 00 00 00  00 00 00 40  00 00 00 00 00 00 00 00"));
    EXPECT_THROW(RequestRoomInfo::CreateFromByteData(reader), TeskByteError);
}

TEST(BinaryBadInput, HeldItemsThatDoNotResolveOrHaveExpiredAreSkipped) {
    const auto clock = ClockAt(NOW);
    // Unknown id 99 with a longer unit record, then an expired date, then an
    // unknown unit type, then a valid pawn.
    const ByteArray unknownWithExtra = WithBody(
        ChaItem(CodecItems().at(1), Unit(UnitType::Permanent, 0)).ToByteData(), 17 + 5, [](ByteArray& body) {
            // Changes the low byte of the item id from 1 to 99. The item's prefix grows from 17 to
            // 22 to cover the 5 added bytes, so skipping the unknown item has to go by that
            // prefix.
            body[0] = 99;
            body.insert(body.end(), {1, 2, 3, 4, 5});
        });
    // The date equals the clock's time, which pins the boundary: a unit ending exactly now already
    // counts as expired.
    const ByteArray expired = ChaItem(CodecItems().at(3), Unit(UnitType::Date, NOW)).ToByteData();
    const ByteArray unknownType =
        ChaItem(CodecItems().at(12), Unit(static_cast<UnitType>(200), 5)).ToByteData();
    const ByteArray pawn = ChaItem(CodecItems().at(1), Unit(UnitType::Number, 2)).ToByteData();
    auto reader = Reader(Concat({Hex("04 00 00 00"), unknownWithExtra, expired, unknownType, pawn, kMarker}));

    // Of the four announced items only the last is kept. The marker after it shows that the three
    // skipped ones were still consumed in full.
    const ChaItemDic dic = ChaItem::CreateDicFromByteData(reader, CodecItems(), clock);
    ASSERT_EQ(dic.size(), 1u);
    EXPECT_EQ(dic.at(1)._unit, Unit(UnitType::Number, 2));
    EXPECT_EQ(reader.ReadInt(), kMarkerValue);
}

// A value outside the enumeration is kept as the number it was, not refused or replaced. C8 and FF
// must come back as 200 and 255, so the byte is read as unsigned; as signed it would give -56 and
// -1.
TEST(BinaryBadInput, UnknownEnumerationValuesAreCarried) {
    auto unitReader = Reader(Hex("09 00 00 00 C8 05 00 00 00 00 00 00 00"));
    Unit unit;
    unit.FromByteData(unitReader);
    EXPECT_EQ(static_cast<int32_t>(unit._type), 200);
    // The unknown type can be stored, but a unit of that type does not count as valid.
    EXPECT_FALSE(unit.CheckValid(NOW));

    auto seatReader = Reader(Hex("0E 00 00 00 09 00 00 00 01 00 00 00 41 4D 00 00 00 00"));
    const auto seat = ClientRoomChaInfo::CreateFromByteData(seatReader);
    ASSERT_TRUE(seat);
    EXPECT_EQ(static_cast<int32_t>(seat->_type), 77);

    auto findReader = Reader(Hex("0E 00 00 00 00 00 00 00 09 00 00 00 00 00 00 00 00 FF"));
    const FindInfo find = FindInfo::CreateFromByteData(findReader);
    EXPECT_EQ(static_cast<int32_t>(find._playSide), 9);
    EXPECT_EQ(static_cast<int32_t>(find._ratingType), 255);
}

TEST(BinaryBadInput, RoomWithAnEmptySecondSeatReadsAsNull) {
    const ByteArray bytes = recordsamples::Room().ToByteData();
    // The sample room has no second seat, and its record ends with the four zero bytes of an
    // absent record. Reading gives an empty optional for that seat while the first one is present.
    EXPECT_EQ(ToHex(ByteArray(bytes.end() - 4, bytes.end())), "00 00 00 00");
    auto reader = Reader(bytes);
    const auto room = ClientRoomInfo::CreateFromByteData(reader);
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->_firstRchaInfo.has_value());
    EXPECT_FALSE(room->_secRchaInfo.has_value());
}

}  // namespace
