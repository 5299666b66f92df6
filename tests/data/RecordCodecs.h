#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DataTestSupport.h"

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

}  // namespace datatest
