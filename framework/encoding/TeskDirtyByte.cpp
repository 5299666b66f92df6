/*
 * Keeps already encoded values in numbered slots and packs the present ones behind a mask. SetData
 * finishes its checks before it changes anything and keeps the running size from which GetBytes
 * allocates its result. Slots may be filled in any order, because the output follows the slot
 * number.
 */
#include "framework/encoding/TeskDirtyByte.h"

#include <cstring>
#include <limits>
#include <string>

#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskEndian.h"

void TeskDirtyByte::SetData(int32_t ind, ByteArray data) {
    if (ind < 0 || ind >= slotCount)
        throw TeskByteError("Optional field index " + std::to_string(ind) + " outside 0 to 7");
    auto& slot = _datas[static_cast<size_t>(ind)];
    if (slot) throw TeskByteError("Optional field " + std::to_string(ind) + " is already set");
    // The total plus the mask byte must still fit the int32 length.
    if (static_cast<int64_t>(_dataSize) + static_cast<int64_t>(data.size()) >=
        std::numeric_limits<int32_t>::max()) {
        throw TeskByteError("Optional fields too long to encode");
    }
    // The size has to be read before the move on the next line, which takes the contents of data.
    _dataSize += static_cast<int32_t>(data.size());
    slot = std::move(data);
}

ByteArray TeskDirtyByte::GetBytes(bool isAddDataSize) const {
    const size_t prefix = isAddDataSize ? 4 : 0;
    ByteArray bytes(prefix + 1 + static_cast<size_t>(_dataSize));
    if (isAddDataSize) TeskEndian::Store(bytes.data(), _dataSize + 1);
    uint8_t mask = 0;
    uint8_t* out = bytes.data() + prefix + 1;
    for (int32_t i = 0; i < slotCount; ++i) {
        const auto& slot = _datas[static_cast<size_t>(i)];
        // A slot set to an empty array is still present: its bit is set though it adds no bytes.
        if (!slot) continue;
        mask |= static_cast<uint8_t>(1u << i);
        if (!slot->empty()) std::memcpy(out, slot->data(), slot->size());
        out += slot->size();
    }
    // The mask is complete only after the loop, so its byte was skipped until now. Slots 0 and 3
    // give 0x09; with 4 and 2 bytes in them, the length prefix is 7.
    bytes[prefix] = mask;
    return bytes;
}
