#pragma once

#include "data/items/ItemBase.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/EndGameData.h"
#include "data/player/FindInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "data/player/RoomSettings.h"

// One sample of each player-data record, the same wherever it is used: the
// data tests pin their encoded bytes, the fuzz seeds start from them.
namespace recordsamples {

// Items 1 (pawn model), 2 (command item), 3 (board model), 12 (knight model).
ItemDic Catalogue();

// Statistics 3/2/1/4 with 1500.5 and 1600 points.
ChaStats Stats();
// A player "A" (id 9) in a seat, without statistics.
ClientRoomChaInfo Seat();
// A viewer (id 7) with one win.
ClientRoomChaInfo ViewerWithStats();
// A search on channel 5 for the second side, 10 minutes, 200 points, no rating.
FindInfo Find();
// A private room "ab" with the password "é".
RoomSettings Settings();
// Room 0x0000000100000002 "R" on channel 3, private, 10 minutes, with a
// password, Seat() in the first seat and the second seat empty.
ClientRoomInfo Room();
// Items 1 and 2, a rated search on channel 1 for the first side, 3 minutes,
// and settings that refuse matching.
RequestRoomInfo FullRequest();
// A checkmate won by the first side, player 42.
EndGameData EndGame();

}  // namespace recordsamples
