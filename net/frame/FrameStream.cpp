#include "net/frame/FrameStream.h"

#include <string>

#include "framework/encoding/TeskEndian.h"

namespace TeskVorn::Networking {

FrameStream::FrameStream(VornMsgId msgType, uint64_t uniqueId, std::span<const uint8_t> data,
                         bool /*isStream*/)
    : _msgId(msgType), _uniqueId(uniqueId) {
    uint8_t header[HEADER_SIZE];
    header[0] = static_cast<uint8_t>(msgType);
    TeskEndian::Store(header + 1, uniqueId);
    TeskEndian::Store(header + LENGTH_OFFSET, static_cast<int32_t>(data.size()));
    _streamData.Attach(ByteArray(HEADER_SIZE + data.size()));
    _streamData.Clear();
    _streamData.Append(std::span<const uint8_t>(header, HEADER_SIZE));
    _streamData.Append(data);
}

FrameStream::FrameStream(std::span<const uint8_t> frameBytes) {
    ReadFrame(frameBytes, -1);
}

void FrameStream::ReadFrame(std::span<const uint8_t> frameBytes, int32_t size) {
    if (frameBytes.size() < static_cast<size_t>(HEADER_SIZE))
        throw TeskByteError("A frame needs " + std::to_string(HEADER_SIZE) + " header bytes, got " +
                            std::to_string(frameBytes.size()));
    _msgId = static_cast<VornMsgId>(frameBytes[0]);
    _uniqueId = TeskEndian::Load<uint64_t>(frameBytes.data() + 1);
    size_t end = frameBytes.size();
    if (size > 0 && static_cast<size_t>(size) < end) end = static_cast<size_t>(size);
    if (end < static_cast<size_t>(HEADER_SIZE)) end = HEADER_SIZE;
    _streamData.Attach(ByteArray(frameBytes.begin() + HEADER_SIZE, frameBytes.begin() + end));
}

ByteArray FrameStream::CreateSqnFrameBytes(uint64_t sqnId) const {
    std::span<const uint8_t> frame = GetFrameSpan();
    ByteArray bytes(frame.size() + sizeof(uint64_t));
    std::copy(frame.begin(), frame.end(), bytes.begin());
    TeskEndian::Store(bytes.data() + frame.size(), sqnId);
    return bytes;
}

void FrameStream::ExtractSqnId() {
    int32_t end = _streamData.StartPointer() + _streamData.Size();
    _sqnId = _streamData.GetBasicType<uint64_t>(end - static_cast<int32_t>(sizeof(uint64_t)), false);
}

std::unique_ptr<FrameStream> FrameStream::Clone() const {
    auto copy = std::make_unique<FrameStream>();
    BaseClone(*copy);
    return copy;
}

void FrameStream::BaseClone(FrameStream& target) const {
    target._msgId = _msgId;
    target._uniqueId = _uniqueId;
    // Exactly the valid bytes, so that a reset read position finds no stale byte.
    target._streamData.Attach(_streamData.CompressBytes());
}

}  // namespace TeskVorn::Networking
