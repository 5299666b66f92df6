#include "RecordSamples.h"

#include "framework/json/TeskJson.h"

namespace recordsamples {

ItemDic Catalogue() {
    ItemDic items;
    ItemBase::JsonToDic(TeskJson::Parse(R"([
        {"id": 1, "type": 2, "modelType": 1, "modelId": "pawn_gold"},
        {"id": 2, "type": 1, "cmdType": 1, "effect": {"id": 1002, "src": 1, "unit": {"type": 2, "val": 0}}},
        {"id": 3, "type": 2, "modelType": 7, "modelId": "board_wood"},
        {"id": 12, "type": 2, "modelType": 3, "modelId": "knight_gold"}
    ])"),
                        items);
    return items;
}

ChaStats Stats() {
    ChaStats stats;
    stats._win = 3;
    stats._lose = 2;
    stats._draw = 1;
    stats._leave = 4;
    stats._point = 1500.5;
    stats._highestPoint = 1600;
    return stats;
}

ClientRoomChaInfo Seat() {
    ClientRoomChaInfo seat;
    seat._id = 9;
    seat._name = "A";
    seat._type = RoomChaType::Player;
    return seat;
}

ClientRoomChaInfo ViewerWithStats() {
    ClientRoomChaInfo viewer;
    viewer._id = 7;
    viewer._type = RoomChaType::Viewer;
    viewer._stats = ChaStats();
    viewer._stats->_win = 1;
    return viewer;
}

FindInfo Find() {
    FindInfo find;
    find._channelId = 5;
    find._playSide = ThaiChessPlaySide::Player2;
    find._thinkTimeMinute = 10;
    find._limitDiffPoint = 200;
    find._ratingType = RatingType::NoRate;
    return find;
}

RoomSettings Settings() {
    RoomSettings settings;
    settings._roomName = "ab";
    settings._isPrivate = true;
    settings._pw = "\xC3\xA9";
    return settings;
}

ClientRoomInfo Room() {
    ClientRoomInfo room;
    room._roomId = 0x0000000100000002;
    room._channelId = 3;
    room._channelRoomId = 4;
    room._roomName = "R";
    room._isPrivate = true;
    room._thinkTimeMinute = 10;
    room._isUsePass = true;
    room._firstRchaInfo = Seat();
    return room;
}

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

EndGameData EndGame() {
    EndGameData end;
    end._end = ThaiChessEnd::Checkmate;
    end._winPlaySide = ThaiChessPlaySide::Player1;
    end._winChaId = 42;
    return end;
}

}  // namespace recordsamples
