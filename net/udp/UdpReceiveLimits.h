#pragma once

#include <algorithm>
#include <cstdint>

#include "net/core/NetWorkerSettings.h"

namespace TeskVorn::Networking {

// What one peer can make the receiving side of the reliable UDP transport
// hold. A packet outside these limits is dropped without a confirmation, so
// an honest sender sends it again once the receiver has caught up.
//
// With the defaults (frames up to 1 MiB of payload) a peer can make the
// receiver hold at most maxHeldBytes = 2 * 2123 * 631 bytes (about 2.6 MiB)
// of unfinished frames and frames waiting for their turn, 4096 unfinished
// frames and 65536 remembered finished frames.
struct UdpReceiveLimits {
    // Frame bytes carried by the first packet and by every further one.
    static constexpr int32_t FIRST_PACKET_BYTES = 503;
    static constexpr int32_t NEXT_PACKET_BYTES = 494;
    // Bookkeeping charged for every held packet or waiting frame on top of
    // its bytes (map node, buffer header), so that many tiny packets cost
    // what they really take.
    static constexpr int64_t ENTRY_CHARGE = 128;
    // Largest payload of a frame over UDP unless the settings allow less:
    // about 20 s of sending at the reliable send budget.
    static constexpr int64_t DEFAULT_MAX_PAYLOAD = 1024 * 1024;

    // Highest order id a frame of frameBytes frame bytes needs.
    static constexpr int32_t MaxOrderIdFor(int64_t frameBytes) {
        if (frameBytes <= FIRST_PACKET_BYTES) return 0;
        return static_cast<int32_t>((frameBytes - FIRST_PACKET_BYTES + NEXT_PACKET_BYTES - 1) /
                                    NEXT_PACKET_BYTES);
    }
    // Frame bytes of a frame with maxPayload payload bytes, sent reliably.
    static constexpr int64_t FrameBytesFor(int64_t maxPayload) { return maxPayload + 13 + 8; }
    // Room for two frames of frameBytes being assembled at once.
    static constexpr int64_t HeldBytesFor(int64_t frameBytes) {
        return 2 * (MaxOrderIdFor(frameBytes) + 1) * (FIRST_PACKET_BYTES + ENTRY_CHARGE);
    }

    // Largest frame, in frame bytes (header, payload and sequence id).
    int64_t maxFrameBytes = FrameBytesFor(DEFAULT_MAX_PAYLOAD);
    // Bytes of unfinished frames plus reliable frames waiting for their turn.
    int64_t maxHeldBytes = HeldBytesFor(FrameBytesFor(DEFAULT_MAX_PAYLOAD));
    // Unfinished frames at once.
    int32_t maxOpenSequences = 4096;
    // Finished frames remembered (for the reassembly cache time) so that late
    // copies of their packets are ignored.
    int32_t maxDoneSequences = 65536;

    int32_t MaxOrderId() const { return MaxOrderIdFor(maxFrameBytes); }

    static UdpReceiveLimits ForMaxPayload(int64_t maxPayload) {
        UdpReceiveLimits limits;
        limits.maxFrameBytes = FrameBytesFor(maxPayload);
        limits.maxHeldBytes = HeldBytesFor(limits.maxFrameBytes);
        return limits;
    }
    static UdpReceiveLimits ForSettings(const NetWorkerSettings& settings) {
        return ForMaxPayload(std::min<int64_t>(settings.maxFrameSize, DEFAULT_MAX_PAYLOAD));
    }
};

}  // namespace TeskVorn::Networking
