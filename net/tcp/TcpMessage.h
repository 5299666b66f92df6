#pragma once

#include <cstdint>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByteList.h"

namespace TeskVorn::Networking {

// A frame under assembly from a byte stream.
class TcpMessage {
public:
    bool _isComplete = false;
    // The 13 header bytes as the first chunk, then the payload in the chunks
    // in which it arrived.
    TeskByteList _byteList;
    ByteArray _headerBytes;
    // 13 + payload length.
    int32_t _length = 0;
    // Payload bytes still missing.
    int32_t _reqLength = 0;
};

}  // namespace TeskVorn::Networking
