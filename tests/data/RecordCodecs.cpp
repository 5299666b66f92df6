/*
 * Builds the table of binary record samples that tests can run through in one loop. Each entry
 * joins a function that encodes a sample, the bytes expected for it, and a function that decodes
 * one record and compares it with the same sample. Most entries come from one template, while
 * types with another way of reading are written out by hand. The table and the item catalogue are
 * each built on first use and then kept for the rest of the run.
 */
#include "RecordCodecs.h"

#include "data/items/ChaItem.h"
#include "data/units/Currency.h"
#include "data/units/Unit.h"
#include "tests/samples/RecordSamples.h"

namespace datatest {

const ItemDic& CodecItems() {
    // Being static, the dictionary is built once and the returned reference stays valid. The
    // ChaItem sample and its reader therefore look up item ids in the same catalogue.
    static const ItemDic items = Catalogue();
    return items;
}

namespace {

// A codec for a record type with a static CreateFromByteData giving an optional.
template <class Record>
RecordCodec OptionalCodec(std::string name, Record sample, std::string hex) {
    // Both functions capture the sample by value, because they are called long after this function
    // has returned. That is also why sample is copied while name and hex can be moved.
    return {std::move(name), [sample] { return sample.ToByteData(); }, std::move(hex),
            [sample](TeskByte& reader) {
                const auto read = Record::CreateFromByteData(reader);
                // An empty optional means that the bytes were rejected; testing it first keeps the
                // comparison from reading a missing value.
                return read && *read == sample;
            }};
}

std::vector<RecordCodec> MakeCodecs() {
    std::vector<RecordCodec> codecs;
    // All eight bytes of the value differ, so a wrong byte order cannot go unnoticed. The record
    // starts with its size, lowest byte first and without counting the size itself: 9 is one byte
    // for the type and eight for the value.
    const Unit unit(UnitType::Date, 0x0102030405060708);
    codecs.push_back({"Unit", [unit] { return unit.ToByteData(); }, "09 00 00 00 04 08 07 06 05 04 03 02 01",
                      [unit](TeskByte& reader) {
                          // Unit is read into an existing object and returns no optional, so it
                          // does not fit OptionalCodec.
                          Unit read;
                          read.FromByteData(reader);
                          return read == unit;
                      }});
    codecs.push_back(OptionalCodec("Currency", Currency(100, -1), "08 00 00 00 64 00 00 00 FF FF FF FF"));

    // Written by hand because reading needs the catalogue as a second argument. The outer size
    // 0x11 is 17: 4 bytes for the item id 12, then a whole Unit record of 4 + 9 bytes with its own
    // size in front.
    const ChaItem item(CodecItems().at(12), Unit(UnitType::Number, 3));
    codecs.push_back({"ChaItem", [item] { return item.ToByteData(); },
                      "11 00 00 00 0C 00 00 00 09 00 00 00 03 03 00 00 00 00 00 00 00",
                      [item](TeskByte& reader) {
                          const auto read = ChaItem::CreateFromByteData(reader, CodecItems());
                          return read && *read == item;
                      }});

    codecs.push_back(OptionalCodec("ChaStats", recordsamples::Stats(),
                                   "20 00 00 00 03 00 00 00 02 00 00 00 01 00 00 00 04 00 00 00"
                                   " 00 00 00 00 00 72 97 40 00 00 00 00 00 00 99 40"));

    // The result is compared directly with the sample here, with no separate test for an empty
    // optional.
    const FindInfo find = recordsamples::Find();
    codecs.push_back({"FindInfo", [find] { return find.ToByteData(); },
                      "0E 00 00 00 05 00 00 00 02 0A 00 00 00 C8 00 00 00 02",
                      [find](TeskByte& reader) { return FindInfo::CreateFromByteData(reader) == find; }});

    codecs.push_back(OptionalCodec("RoomSettings", recordsamples::Settings(),
                                   "0E 00 00 00 02 00 00 00 61 62 01 00 02 00 00 00 C3 A9"));

    // An empty request still writes its nested parts: the outer size 0x1A is 26, made up of 4
    // bytes, a nested record of 4 + 14 bytes, and 4 more.
    codecs.push_back(OptionalCodec("RequestRoomInfo empty", RequestRoomInfo(),
                                   "1A 00 00 00  00 00 00 00"
                                   "  0E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "  00 00 00 00"));
    codecs.push_back(OptionalCodec("RequestRoomInfo full", recordsamples::FullRequest(),
                                   "2C 00 00 00  02 00 00 00 01 00 00 00 02 00 00 00"
                                   "  0E 00 00 00 01 00 00 00 01 03 00 00 00 00 00 00 00 01"
                                   "  0A 00 00 00 00 00 00 00 00 01 00 00 00 00"));

    codecs.push_back(OptionalCodec("ClientRoomChaInfo", recordsamples::Seat(),
                                   "0E 00 00 00 09 00 00 00 01 00 00 00 41 01 00 00 00 00"));
    codecs.push_back(OptionalCodec("ClientRoomChaInfo with stats", recordsamples::ViewerWithStats(),
                                   "2D 00 00 00 07 00 00 00 00 00 00 00 02"
                                   "  20 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    codecs.push_back(OptionalCodec("ClientRoomInfo", recordsamples::Room(),
                                   "33 00 00 00  02 00 00 00 01 00 00 00  03 00 00 00  04 00 00 00"
                                   "  01 00 00 00 52  01  0A 00 00 00  00  01  00"
                                   "  0E 00 00 00 09 00 00 00 01 00 00 00 41 01 00 00 00 00"
                                   "  00 00 00 00"));

    codecs.push_back(OptionalCodec("EndGameData", recordsamples::EndGame(), "06 00 00 00 01 01 2A 00 00 00"));
    return codecs;
}

}  // namespace

const std::vector<RecordCodec>& RecordCodecs() {
    // MakeCodecs calls CodecItems, so the catalogue is finished before this table is. Statics are
    // destroyed in reverse order, which keeps the catalogue alive as long as the readers that use
    // it.
    static const std::vector<RecordCodec> codecs = MakeCodecs();
    return codecs;
}

}  // namespace datatest
