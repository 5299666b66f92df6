#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"

// Runs `read` over a reader of a message payload; none when the payload is
// too short or malformed (the reader throws).
template <class T, class Read>
std::optional<T> ReadPayloadWith(std::span<const uint8_t> payload, Read read) {
    try {
        TeskByte reader(ByteArray(payload.begin(), payload.end()));
        return read(reader);
    } catch (const TeskByteError&) {
        return std::nullopt;
    }
}
