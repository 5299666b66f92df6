/*
 * Turns lists, byte runs, text and vectors into self-contained byte arrays, and reads the
 * length-prefixed ones back. The encoders for lists, bytes and text go through two file-local
 * helpers that put a four-byte count ahead of the body. The readers call ReadCheckedLength before
 * they touch a body, which keeps their subspan calls inside the buffer. No state is kept between
 * calls; a reader reports the bytes it consumed, prefix included, through its read argument.
 */
#include "framework/encoding/TeskByteFunc.h"

#include <cstring>
#include <limits>

#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/encoding/TeskUtf8.h"

namespace {

// The count field is a signed int32, so a larger size would wrap into a negative or too small
// count. 2147483647 still passes; one more throws.
int32_t CheckedCount(size_t count, std::string_view what) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw TeskByteError("Too many elements to encode in " + std::string(what) + ": " +
                            std::to_string(count));
    }
    return static_cast<int32_t>(count);
}

// int32 n, then the n bytes.
ByteArray LengthPrefixed(std::span<const uint8_t> body, std::string_view what) {
    // The 4 is the width of the count: a three-byte body gives seven bytes, 03 00 00 00 and then
    // the body.
    ByteArray encoded(4 + body.size());
    TeskEndian::Store(encoded.data(), CheckedCount(body.size(), what));
    // An empty span may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!body.empty()) std::memcpy(encoded.data() + 4, body.data(), body.size());
    return encoded;
}

// T must be four bytes wide, because the buffer size and the step of out both assume it. The
// prefix counts elements, not bytes: the list {1, 2} gives twelve bytes that start with 02 00 00
// 00.
template <class T>
ByteArray ListBytes(std::span<const T> list, std::string_view what) {
    ByteArray encoded(4 + 4 * list.size());
    TeskEndian::Store(encoded.data(), CheckedCount(list.size(), what));
    uint8_t* out = encoded.data() + 4;
    for (T value : list) {
        TeskEndian::Store(out, value);
        out += 4;
    }
    return encoded;
}

}  // namespace

ByteArray TeskByteFunc::GetZeroIntBytes() {
    return ByteArray(4, 0);
}

ByteArray TeskByteFunc::ToByteData(std::span<const int32_t> list) {
    return ListBytes(list, "int list");
}

ByteArray TeskByteFunc::ToByteData(std::span<const uint32_t> list) {
    return ListBytes(list, "uint list");
}

// An empty list also encodes to four zero bytes, so a reader cannot tell an absent list from an
// empty one.
ByteArray TeskByteFunc::ToByteData(const std::vector<int32_t>* list) {
    return list ? ToByteData(std::span<const int32_t>(*list)) : GetZeroIntBytes();
}

ByteArray TeskByteFunc::ToByteData(const std::vector<uint32_t>* list) {
    return list ? ToByteData(std::span<const uint32_t>(*list)) : GetZeroIntBytes();
}

ByteArray TeskByteFunc::GetLenByteArray(std::span<const uint8_t> val) {
    return LengthPrefixed(val, "bytes");
}

ByteArray TeskByteFunc::GetUTF8Bytes(std::string_view text) {
    if (TeskUtf8::IsValid(TeskUtf8::AsBytes(text))) return LengthPrefixed(TeskUtf8::AsBytes(text), "string");
    // The prefix counts the bytes after the repair, which may differ in number from those of text.
    // The repaired temporary lives until the end of this statement, long enough for LengthPrefixed
    // to copy it.
    return LengthPrefixed(TeskUtf8::AsBytes(TeskUtf8::Sanitize(text)), "string");
}

ByteArray TeskByteFunc::GetASCIIBytes(std::string_view text) {
    return LengthPrefixed(TeskUtf8::AsBytes(TeskUtf8::ToAscii(text)), "ascii string");
}

std::string TeskByteFunc::ReadUTF8String(std::span<const uint8_t> bytes, int32_t startInd, int32_t& read) {
    const int32_t length = ReadCheckedLength(bytes, startInd, false, "string");
    // Set only once the length has passed its checks, so a throw leaves read untouched. A length
    // of 5 at offset 10 gives read = 9, with the body at offsets 14 to 18.
    read = 4 + length;
    return TeskUtf8::Decode(bytes.subspan(static_cast<size_t>(startInd) + 4, static_cast<size_t>(length)));
}

std::string TeskByteFunc::ReadASCIIString(std::span<const uint8_t> bytes, int32_t startInd, int32_t& read) {
    const int32_t length = ReadCheckedLength(bytes, startInd, false, "ascii string");
    read = 4 + length;
    return TeskUtf8::DecodeAscii(
        bytes.subspan(static_cast<size_t>(startInd) + 4, static_cast<size_t>(length)));
}

ByteArray TeskByteFunc::ReadLenByteArray(std::span<const uint8_t> bytes, int32_t startInd, int32_t& read) {
    const int32_t length = ReadCheckedLength(bytes, startInd, false, "bytes");
    read = 4 + length;
    const auto body = bytes.subspan(static_cast<size_t>(startInd) + 4, static_cast<size_t>(length));
    return ByteArray(body.begin(), body.end());
}

bool TeskByteFunc::ByteArrayCompare(const ByteArray* a1, const ByteArray* a2) {
    if (a1 == a2) return true;  // the same array, or both absent
    if (a1 == nullptr || a2 == nullptr) return false;
    return *a1 == *a2;
}

ByteArray TeskByteFunc::GetBytes(const TeskVector3& vector) {
    ByteArray encoded(12);
    TeskEndian::Store(encoded.data(), vector.x);
    TeskEndian::Store(encoded.data() + 4, vector.y);
    TeskEndian::Store(encoded.data() + 8, vector.z);
    return encoded;
}

int32_t TeskByteFunc::ReadCheckedLength(std::span<const uint8_t> bytes, int64_t startInd, bool allowNegative,
                                        std::string_view what, int32_t elementSize) {
    const int64_t storage = static_cast<int64_t>(bytes.size());
    // This must come before Load, which does no bounds check of its own. In a ten-byte buffer,
    // offset 6 is the last one accepted, since 6 + 4 = 10.
    if (startInd < 0 || startInd + 4 > storage) {
        throw TeskByteError("Cannot read the " + std::string(what) + " length at offset " +
                            std::to_string(startInd) + " of a " + std::to_string(storage) + "-byte buffer");
    }
    const int32_t length = TeskEndian::Load<int32_t>(bytes.data() + startInd);
    if (length < 0) {
        // The negative value goes back as it was read, so a caller that allows it must test the
        // sign before using the result as a size.
        if (allowNegative) return length;
        throw TeskByteError("Negative " + std::string(what) + " length " + std::to_string(length) +
                            " at offset " + std::to_string(startInd));
    }
    const int64_t left = storage - (startInd + 4);
    // The product is taken in 64 bits, so a large count cannot wrap and slip under the limit.
    // Three elements of size 4 need 12 bytes and throw when only 11 are left.
    if (static_cast<int64_t>(length) * elementSize > left) {
        throw TeskByteError("The " + std::string(what) + " length " + std::to_string(length) + " at offset " +
                            std::to_string(startInd) + " exceeds the " + std::to_string(left) +
                            " bytes left");
    }
    return length;
}
