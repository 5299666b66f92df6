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

namespace datatest {

const ItemDic& CodecItems() {
    static const ItemDic items = Catalogue();
    return items;
}

namespace {

// A codec for a record type with a static CreateFromByteData giving an optional.
template <class Record>
RecordCodec OptionalCodec(std::string name, Record sample, std::string hex) {
    return {std::move(name), [sample] { return sample.ToByteData(); }, std::move(hex),
            [sample](TeskByte& reader) {
                const auto read = Record::CreateFromByteData(reader);
                return read && *read == sample;
            }};
}

}  // namespace

ClientRoomChaInfo SampleSeat() {
    ClientRoomChaInfo seat;
    seat._id = 9;
    seat._name = "A";
    seat._type = RoomChaType::Player;
    return seat;
}

namespace {

ClientRoomChaInfo ViewerWithStats() {
    ClientRoomChaInfo viewer;
    viewer._id = 7;
    viewer._type = RoomChaType::Viewer;
    viewer._stats = ChaStats();
    viewer._stats->_win = 1;
    return viewer;
}

}  // namespace

ChaStats SampleStats() {
    ChaStats stats;
    stats._win = 3;
    stats._lose = 2;
    stats._draw = 1;
    stats._leave = 4;
    stats._point = 1500.5;
    stats._highestPoint = 1600;
    return stats;
}

FindInfo SampleFind() {
    FindInfo find;
    find._channelId = 5;
    find._playSide = ThaiChessPlaySide::Player2;
    find._thinkTimeMinute = 10;
    find._limitDiffPoint = 200;
    find._ratingType = RatingType::NoRate;
    return find;
}

ClientRoomInfo SampleRoom() {
    ClientRoomInfo room;
    room._roomId = 0x0000000100000002;
    room._channelId = 3;
    room._channelRoomId = 4;
    room._roomName = "R";
    room._isPrivate = true;
    room._thinkTimeMinute = 10;
    room._isUsePass = true;
    room._firstRchaInfo = SampleSeat();
    return room;
}

namespace {

RequestRoomInfo FullRequest() {
    RequestRoomInfo request;
    request._useItems = {1, 2};
    request._findInfo._channelId = 1;
    request._findInfo._playSide = ThaiChessPlaySide::Player1;
    request._findInfo._thinkTimeMinute = 3;
    request._findInfo._ratingType = RatingType::Rate;
    request._settings = RoomSettings();
    request._settings->_isNoMatching = true;
    return request;
}

std::vector<RecordCodec> MakeCodecs() {
    std::vector<RecordCodec> codecs;
    const Unit unit(UnitType::Date, 0x0102030405060708);
    codecs.push_back({"Unit", [unit] { return unit.ToByteData(); }, "09 00 00 00 04 08 07 06 05 04 03 02 01",
                      [unit](TeskByte& reader) {
                          Unit read;
                          read.FromByteData(reader);
                          return read == unit;
                      }});
    codecs.push_back(OptionalCodec("Currency", Currency(100, -1), "08 00 00 00 64 00 00 00 FF FF FF FF"));

    const ChaItem item(CodecItems().at(12), Unit(UnitType::Number, 3));
    codecs.push_back({"ChaItem", [item] { return item.ToByteData(); },
                      "11 00 00 00 0C 00 00 00 09 00 00 00 03 03 00 00 00 00 00 00 00",
                      [item](TeskByte& reader) {
                          const auto read = ChaItem::CreateFromByteData(reader, CodecItems());
                          return read && *read == item;
                      }});

    codecs.push_back(OptionalCodec("ChaStats", SampleStats(),
                                   "20 00 00 00 03 00 00 00 02 00 00 00 01 00 00 00 04 00 00 00"
                                   " 00 00 00 00 00 72 97 40 00 00 00 00 00 00 99 40"));

    const FindInfo find = SampleFind();
    codecs.push_back({"FindInfo", [find] { return find.ToByteData(); },
                      "0E 00 00 00 05 00 00 00 02 0A 00 00 00 C8 00 00 00 02",
                      [find](TeskByte& reader) { return FindInfo::CreateFromByteData(reader) == find; }});

    RoomSettings settings;
    settings._roomName = "ab";
    settings._isPrivate = true;
    settings._pw = "\xC3\xA9";
    codecs.push_back(
        OptionalCodec("RoomSettings", settings, "0E 00 00 00 02 00 00 00 61 62 01 00 02 00 00 00 C3 A9"));

    codecs.push_back(OptionalCodec("RequestRoomInfo empty", RequestRoomInfo(),
                                   "1A 00 00 00  00 00 00 00"
                                   "  0E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "  00 00 00 00"));
    codecs.push_back(OptionalCodec("RequestRoomInfo full", FullRequest(),
                                   "2C 00 00 00  02 00 00 00 01 00 00 00 02 00 00 00"
                                   "  0E 00 00 00 01 00 00 00 01 03 00 00 00 00 00 00 00 01"
                                   "  0A 00 00 00 00 00 00 00 00 01 00 00 00 00"));

    codecs.push_back(OptionalCodec("ClientRoomChaInfo", SampleSeat(),
                                   "0E 00 00 00 09 00 00 00 01 00 00 00 41 01 00 00 00 00"));
    codecs.push_back(OptionalCodec("ClientRoomChaInfo with stats", ViewerWithStats(),
                                   "2D 00 00 00 07 00 00 00 00 00 00 00 02"
                                   "  20 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    codecs.push_back(OptionalCodec("ClientRoomInfo", SampleRoom(),
                                   "33 00 00 00  02 00 00 00 01 00 00 00  03 00 00 00  04 00 00 00"
                                   "  01 00 00 00 52  01  0A 00 00 00  00  01  00"
                                   "  0E 00 00 00 09 00 00 00 01 00 00 00 41 01 00 00 00 00"
                                   "  00 00 00 00"));

    EndGameData end;
    end._end = ThaiChessEnd::Checkmate;
    end._winPlaySide = ThaiChessPlaySide::Player1;
    end._winChaId = 42;
    codecs.push_back(OptionalCodec("EndGameData", end, "06 00 00 00 01 01 2A 00 00 00"));
    return codecs;
}

}  // namespace

const std::vector<RecordCodec>& RecordCodecs() {
    static const std::vector<RecordCodec> codecs = MakeCodecs();
    return codecs;
}

}  // namespace datatest
