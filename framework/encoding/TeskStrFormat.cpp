/*
 * Writes and reads one flat byte layout, the two sides walking the fields in the same order, so a
 * change to one must be mirrored in the other.
 */
#include "framework/encoding/TeskStrFormat.h"

#include <string>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteList.h"

void TeskStrFormat::WriteToByteList(TeskByteList& byteList) const {
    byteList.Write(_format);
    if (_params.size() > static_cast<size_t>(INT32_MAX)) throw TeskByteError("Too many format parameters");
    byteList.Write(static_cast<int32_t>(_params.size()));
    for (const std::string& param : _params) byteList.Write(param);
}

TeskStrFormat TeskStrFormat::CreateFromByteData(TeskByte& data) {
    TeskStrFormat format;
    format._format = data.ReadUTF8String();
    const int32_t count = data.ReadInt();
    // Each parameter takes at least its four length bytes.
    const int64_t left = static_cast<int64_t>(data.GetBytes().size()) - data.StartPointer();
    // Checked before the loop so that a false count cannot start reading: with 10 bytes left, a
    // count of 3 needs 12 and throws. Widening first keeps the product from overflowing.
    if (static_cast<int64_t>(count) * 4 > left) {
        throw TeskByteError("The parameter count " + std::to_string(count) + " exceeds the " +
                            std::to_string(left) + " bytes left");
    }
    for (int32_t i = 0; i < count; ++i) format._params.push_back(data.ReadUTF8String());
    return format;
}
