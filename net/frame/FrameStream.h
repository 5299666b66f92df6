#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByte.h"
#include "net/frame/VornMsgId.h"

namespace TeskVorn::Networking {

// One transport frame: message id (1 byte), unique id (uint64), payload
// length (int32) and payload. For a frame built for sending, _streamData holds
// the whole frame; for a received frame, only the payload.
class FrameStream {
public:
    static constexpr int32_t HEADER_SIZE = 13;
    static constexpr int32_t LENGTH_OFFSET = 9;

    VornMsgId _msgId = VornMsgId::NONE;
    uint64_t _uniqueId = 0;
    TeskByte _streamData;
    // Sequence id of a frame received reliably over UDP; 0 otherwise.
    uint64_t _sqnId = 0;

    // An empty frame (the target of a clone).
    FrameStream() = default;
    // A frame for sending: header and data in one buffer of exactly 13 + n
    // bytes with read position 0. isStream tells whether the networker is
    // stream-based; it does not change the layout.
    FrameStream(VornMsgId msgType, uint64_t uniqueId, std::span<const uint8_t> data, bool isStream);
    // Parses a received frame.
    explicit FrameStream(std::span<const uint8_t> frameBytes);

    virtual ~FrameStream() = default;
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    // Takes the message id from byte 0, the unique id from offset 1 and the
    // payload from offset 13 up to size (up to the end when size <= 0). The
    // length field is not consulted: the reader that cut the frame out of the
    // stream has used it already. The payload buffer holds exactly the
    // payload. Throws TeskByteError on fewer than 13 bytes.
    void ReadFrame(std::span<const uint8_t> frameBytes, int32_t size);

    // The frame's bytes for sending.
    ByteArray GetFrameBytes() const { return _streamData.CompressBytes(); }
    // The same bytes without copying; valid while the frame is unchanged.
    std::span<const uint8_t> GetFrameSpan() const { return _streamData.GetValidBytes(); }

    // The frame's bytes followed by sqnId as uint64; the frame is unchanged.
    ByteArray CreateSqnFrameBytes(uint64_t sqnId) const;

    // Received frame: _sqnId from the last 8 bytes of the payload; the
    // payload's read position and size stay as they were. Throws TeskByteError
    // when the payload is shorter than 8 bytes.
    void ExtractSqnId();

    // Same message and unique id and an own copy of the valid bytes; the
    // sequence id is not copied.
    std::unique_ptr<FrameStream> Clone() const;

protected:
    void BaseClone(FrameStream& target) const;
};

using FramePtr = std::shared_ptr<FrameStream>;

}  // namespace TeskVorn::Networking
