#pragma once

#include <cstdint>
#include <memory>

#include "framework/util/TeskClock.h"
#include "net/core/NetConstants.h"

namespace TeskVorn::Networking {

// Tunables of one networker, fixed when it is created.
struct NetWorkerSettings {
    // Ping interval given to every peer the networker creates, in ms.
    int32_t pingIntervalMs = DEFAULT_PING_INTERVAL;
    // How long a TCP connect may take before it fails with "Timeout".
    int32_t connectTimeoutMs = 10000;
    // Largest payload a peer may announce in a frame header; a larger
    // announcement drops the connection.
    int32_t maxFrameSize = 16 * 1024 * 1024;
    // Source of "now"; the device's wall clock when absent.
    std::shared_ptr<const TeskClock> clock;
};

}  // namespace TeskVorn::Networking
