#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/FindInfo.h"

namespace datatest {

// One binary record form: a sample, its exact bytes, and a reader that reads
// one record and tells whether it equals the sample.
struct RecordCodec {
    std::string name;
    std::function<ByteArray()> encode;
    std::string hex;
    std::function<bool(TeskByte&)> readsSample;
};

// Every sized binary record of the player data, each with a sample.
const std::vector<RecordCodec>& RecordCodecs();

// The catalogue the codecs resolve item ids against.
const ItemDic& CodecItems();

// The samples of the room records: a player in a seat, and a room with that
// player in the first seat and an empty second seat.
ClientRoomChaInfo SampleSeat();
ClientRoomInfo SampleRoom();
// Statistics 3/2/1/4 with 1500.5 and 1600 points; a search on channel 5 for
// the second side, 10 minutes, 200 points, no rating.
ChaStats SampleStats();
FindInfo SampleFind();

}  // namespace datatest
