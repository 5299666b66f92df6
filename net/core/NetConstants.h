#pragma once

#include <cstdint>

namespace TeskVorn::Networking {

// Default server port of the transport (the game always passes its own).
inline constexpr uint16_t DEFAULT_PORT = 15937;
// Initial activity time-out of a networker, in ms.
inline constexpr int32_t ACTIVE_TIMEOUT = 15000;
// Initial ping interval of a peer, in ms.
inline constexpr int32_t DEFAULT_PING_INTERVAL = 6000;
// Reliable-UDP resend interval, in ms.
inline constexpr int32_t RESEND_INTERVAL = 500;
// Reliable-UDP send budget in bytes per budget period.
inline constexpr int32_t SEND_BYTE_LIMIT = 5080;

}  // namespace TeskVorn::Networking
