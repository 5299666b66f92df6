#pragma once

#include <cstdint>
#include <span>

#include "net/core/NetWorker.h"

namespace TeskVorn::Networking {

// Wraps data in a BYTE_DATA frame with the networker's next unique id and
// hands it to the networker's send path. Without a networker, or on one
// that cannot send data, the data is dropped.
void SendByteDataFrame(const NetWorkerPtr& networker, std::span<const uint8_t> data, bool reliable);

}  // namespace TeskVorn::Networking
