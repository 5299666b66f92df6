#pragma once

#include <cstdint>
#include <vector>

// An owned array of bytes: payloads, encoded values and chunks of messages.
using ByteArray = std::vector<std::uint8_t>;
