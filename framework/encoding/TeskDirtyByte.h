#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/encoding/ByteArray.h"

// Composes up to eight optional fields behind a presence mask: an optional
// int32 length, one mask byte whose bit i is set when field i is present,
// then the present fields in order.
class TeskDirtyByte {
public:
    // Stores the encoded value of field ind (0 to 7). An index outside that
    // range, or a slot that is already set, throws TeskByteError.
    void SetData(int32_t ind, ByteArray data);

    // With isAddDataSize, starts with an int32 holding the length of what
    // follows (the data size + 1 for the mask). The mask byte is there even
    // when no slot is set.
    ByteArray GetBytes(bool isAddDataSize) const;

    static constexpr int32_t slotCount = 8;

private:
    std::array<std::optional<ByteArray>, slotCount> _datas;
    int32_t _dataSize = 0;
};
