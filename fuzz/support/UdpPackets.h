#pragma once

#include <cstdint>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "net/frame/FrameStream.h"
#include "net/udp/BaseUDP.h"

namespace fuzzsupport {

// One frame cut into datagrams as the UDP sender cuts it; a reliable frame
// carries `sqnId`.
inline std::vector<ByteArray> CutIntoPackets(const TeskVorn::Networking::FrameStream& frame, bool reliable,
                                             uint64_t sqnId = 0) {
    using TeskVorn::Networking::BaseUDP;
    const ByteArray bytes = reliable ? frame.CreateSqnFrameBytes(sqnId) : frame.GetFrameBytes();
    ByteArray header = BaseUDP::CreateFirstHeader(frame, reliable);
    std::vector<ByteArray> packets;
    int32_t byteIndex = 0;
    int32_t orderId = 0;
    do {
        bool isEndPacket = false;
        packets.push_back(BaseUDP::CreateSinglePacket(header, bytes, byteIndex, orderId++, isEndPacket));
    } while (byteIndex < static_cast<int32_t>(bytes.size()));
    return packets;
}

}  // namespace fuzzsupport
