#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "framework/encoding/ByteArray.h"
#include "net/frame/VornMsgId.h"

namespace TeskVorn::Networking {

// One datagram of the reliable UDP transport. Layout: flags (1 byte), order
// id (int32), the frame's message id (1 byte) and unique id (uint64), then the
// packet's share of the frame bytes. The packet with order id 0 carries only
// flags and order id before the frame bytes, whose first 9 bytes are the
// frame's message id and unique id, so the header fields are read from them.
struct UDPPacket {
    static constexpr int32_t HEADER_SIZE = 14;
    // Flags and order id: all the header the packet with order id 0 carries.
    static constexpr int32_t FIRST_HEADER_SIZE = 5;
    static constexpr uint8_t RELIABLE_FLAG = 1;
    static constexpr uint8_t END_PACKET_FLAG = 2;
    static constexpr uint8_t CONFIRMATION_FLAG = 4;
    static constexpr int32_t ORDER_ID_OFFSET = 1;
    static constexpr int32_t MSG_ID_OFFSET = 5;
    static constexpr int32_t UNIQUE_ID_OFFSET = 6;

    bool reliable = false;
    bool endPacket = false;
    bool isConfirmation = false;
    int32_t orderId = 0;
    // Sends so far.
    int32_t retryCount = 0;
    VornMsgId msgId = VornMsgId::NONE;
    uint64_t uniqueId = 0;
    // Outgoing: the whole datagram. Received: the frame bytes it carries.
    ByteArray rawBytes;
    // When the datagram was last sent, in ms; 0 = never.
    int64_t LastSentTimestep = 0;

    uint8_t Flags() const;

    // Parses a received datagram; none when it is shorter than HEADER_SIZE.
    // rawBytes receives the carried frame bytes (from offset 5 for order id 0,
    // from offset 14 otherwise).
    static std::optional<UDPPacket> Parse(std::span<const uint8_t> datagram);

    // The 14-byte confirmation of this packet: its flags with the
    // confirmation bit added, its order id, message id and unique id.
    ByteArray CreateConfirmation() const;

    // Writes the 14 header bytes.
    static void WriteHeader(uint8_t* destination, uint8_t flags, int32_t orderId, VornMsgId msgId,
                            uint64_t uniqueId);
};

}  // namespace TeskVorn::Networking
