/*
 * Checks the length and count prefixes of binary records against the bytes left, before a body is
 * copied or a caller loops over entries.
 */
#include "data/common/TCByteRecord.h"

#include <string>

#include "framework/encoding/TeskByteError.h"

std::optional<TeskByte> TCByteRecord::ReadBody(TeskByte& reader) {
    const int32_t length = reader.ReadInt();
    if (length <= 0) return std::nullopt;
    const int32_t left = reader.Size() > 0 ? reader.Size() : 0;
    if (length > left)
        throw TeskByteError("record of " + std::to_string(length) + " bytes but only " +
                            std::to_string(left) + " bytes left");
    TeskByte body;
    body.Clone(reader.GetValidBytes().first(static_cast<size_t>(length)));
    // Moves by the announced length, however much of the body the caller later reads, so the next
    // record starts in the right place.
    reader.MoveStartIndex(length);
    return body;
}

int32_t TCByteRecord::ReadCount(TeskByte& reader, int32_t minEntrySize) {
    const int32_t count = reader.ReadInt();
    if (count <= 0) return 0;
    const int64_t left = reader.Size() > 0 ? reader.Size() : 0;
    // Multiplied in 64 bits because the product can exceed int32: 1,000,000,000 entries of 4 bytes
    // need 4,000,000,000.
    if (static_cast<int64_t>(count) * minEntrySize > left)
        throw TeskByteError("list of " + std::to_string(count) + " entries does not fit in the " +
                            std::to_string(left) + " bytes left");
    return count;
}
