#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskVector3.h"

// Stateless encoders and decoders shared by TeskByte and TeskByteList.
// Decoders throw TeskByteError when a length field is negative or announces
// more bytes than there are.
class TeskByteFunc {
public:
    TeskByteFunc() = delete;

    // 00 00 00 00: an int32 zero, an empty list, an absent record.
    static ByteArray GetZeroIntBytes();

    // int list / uint list; an absent list (nullptr) gives GetZeroIntBytes().
    static ByteArray ToByteData(std::span<const int32_t> list);
    static ByteArray ToByteData(std::span<const uint32_t> list);
    static ByteArray ToByteData(const std::vector<int32_t>* list);
    static ByteArray ToByteData(const std::vector<uint32_t>* list);

    // bytes: int32 length, then the bytes.
    static ByteArray GetLenByteArray(std::span<const uint8_t> val);
    // string: int32 UTF-8 byte count, then the bytes.
    static ByteArray GetUTF8Bytes(std::string_view text);
    // ascii string: as string, with every non-ASCII character written as '?'.
    static ByteArray GetASCIIBytes(std::string_view text);

    // Decode the encoding at startInd; read is set to 4 + n. Malformed UTF-8
    // becomes U+FFFD; a non-ASCII byte of an ascii string becomes '?'.
    static std::string ReadUTF8String(std::span<const uint8_t> bytes, int32_t startInd, int32_t& read);
    static std::string ReadASCIIString(std::span<const uint8_t> bytes, int32_t startInd, int32_t& read);
    static ByteArray ReadLenByteArray(std::span<const uint8_t> bytes, int32_t startInd, int32_t& read);

    // True if both are the same array (or both absent); false if either is absent or the
    // lengths differ; otherwise true exactly when all bytes are equal.
    static bool ByteArrayCompare(const ByteArray* a1, const ByteArray* a2);
    static bool ByteArrayCompare(const ByteArray& a1, const ByteArray& a2) {
        return ByteArrayCompare(&a1, &a2);
    }

    // vector: three floats x, y, z.
    static ByteArray GetBytes(const TeskVector3& vector);

    // The n of a length field at startInd, checked against the bytes that
    // follow it: throws when the field itself does not fit, when n is
    // negative (unless allowNegative) or when n exceeds what is left.
    static int32_t ReadCheckedLength(std::span<const uint8_t> bytes, int64_t startInd, bool allowNegative,
                                     std::string_view what, int32_t elementSize = 1);
};
