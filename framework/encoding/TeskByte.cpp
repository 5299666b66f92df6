/*
 * Keeps a byte vector with three counters: the read position _startPointer, the write position
 * _index, and _size, counted from the read position. Appends end in AppendRaw, which writes at
 * _index and recomputes _size. Sequential reads move through Advance, which raises _startPointer
 * and lowers _size by the same amount. Reads with a length prefix have the length checked before
 * they move a counter or copy the contents. Read bounds are those of the storage, which may be
 * longer than the valid bytes.
 */
#include "framework/encoding/TeskByte.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskUtf8.h"

namespace {

// The counters are int32_t, which caps offsets; the limit itself is int64_t so that comparisons
// with 64-bit sums need no narrowing.
constexpr int64_t maxOffset = std::numeric_limits<int32_t>::max();

// Narrows a 64-bit sum to a counter, throwing where a plain cast would change the value; `what`
// names the quantity in the message.
int32_t ToOffset(int64_t value, const char* what) {
    if (value < std::numeric_limits<int32_t>::min() || value > maxOffset) {
        throw TeskByteError(std::string(what) + " out of range: " + std::to_string(value));
    }
    return static_cast<int32_t>(value);
}

}  // namespace

TeskByte::TeskByte() : byteArr(1, 0) {}

TeskByte::TeskByte(ByteArray bytes) {
    Attach(std::move(bytes));
}

// --- Composing ---------------------------------------------------------------

void TeskByte::AppendRaw(const uint8_t* data, size_t count) {
    // An empty append leaves even _size alone: after SetSize(10) on a fresh buffer, Size() stays
    // 10 rather than being recomputed from _index.
    if (count == 0) return;
    const int64_t end = static_cast<int64_t>(_index) + static_cast<int64_t>(count);
    if (_index < 0 || end > maxOffset) {
        throw TeskByteError("Cannot append " + std::to_string(count) + " bytes at offset " +
                            std::to_string(_index));
    }
    const size_t at = static_cast<size_t>(_index);
    // A write position beyond the storage is legal; the gap is filled with zeros.
    if (at > byteArr.size()) byteArr.resize(at);
    // Overwrite what lies past the write position, then grow by the rest.
    const size_t overwrite = std::min(count, byteArr.size() - at);
    // With 8 bytes stored, _index 6 and count 5, two bytes are overwritten here and three are
    // inserted below, giving 11 bytes and _index 11.
    if (overwrite > 0) std::memmove(byteArr.data() + at, data, overwrite);
    byteArr.insert(byteArr.end(), data + overwrite, data + count);
    _index = static_cast<int32_t>(end);
    // Bytes already consumed do not count: _index 11 with _startPointer 4 gives _size 7.
    _size = ToOffset(static_cast<int64_t>(_index) - _startPointer, "Size");
}

void TeskByte::Append(std::span<const uint8_t> input) {
    AppendRaw(input.data(), input.size());
}

void TeskByte::Append(const TeskByte& input) {
    Append(input.GetValidBytes());
}

void TeskByte::Append(const TeskByte* input) {
    if (input) Append(*input);
}

void TeskByte::Append(uint8_t input) {
    AppendRaw(&input, 1);
}

void TeskByte::BlockCopy(std::span<const uint8_t> input, int32_t start, int32_t count) {
    if (count == 0) return;
    // The sum is taken in 64 bits so it cannot overflow. For a 10-byte input, start 8 with count 3
    // gives 11 and throws. A count of 0 has returned before start is looked at.
    if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > static_cast<int64_t>(input.size())) {
        throw TeskByteError("BlockCopy of " + std::to_string(count) + " bytes from offset " +
                            std::to_string(start) + " passes the end of a " + std::to_string(input.size()) +
                            "-byte array");
    }
    AppendRaw(input.data() + start, static_cast<size_t>(count));
}

void TeskByte::ThrowBadCopyCount(int32_t count, int32_t width) {
    throw TeskByteError("Cannot copy " + std::to_string(count) + " bytes of a " + std::to_string(width) +
                        "-byte value");
}

void TeskByte::SetSize(int32_t newSize) {
    if (newSize < 0) throw TeskByteError("Negative buffer size " + std::to_string(newSize));
    // Storage only grows here, with zero bytes; a smaller newSize lowers _size and keeps the
    // bytes.
    if (static_cast<size_t>(newSize) > byteArr.size()) byteArr.resize(static_cast<size_t>(newSize));
    _size = newSize;
}

void TeskByte::Clear(bool raw) {
    // Only the counters are reset. The old bytes stay in the storage until later appends overwrite
    // them.
    _size = 0;
    _index = 0;
    _startPointer = 0;
    if (raw) Append(static_cast<uint8_t>(1));
}

std::span<const uint8_t> TeskByte::GetValidBytes() const {
    // The counters can leave the storage, because a fixed-width read advances before its bounds
    // check throws: ReadInt with 2 bytes left ends with _size -2.
    if (_startPointer < 0 || _size < 0 ||
        static_cast<int64_t>(_startPointer) + _size > static_cast<int64_t>(byteArr.size())) {
        throw TeskByteError("The valid range (" + std::to_string(_size) + " bytes at offset " +
                            std::to_string(_startPointer) + ") lies outside the " +
                            std::to_string(byteArr.size()) + "-byte storage");
    }
    return {byteArr.data() + _startPointer, static_cast<size_t>(_size)};
}

ByteArray TeskByte::CompressBytes() const {
    const auto valid = GetValidBytes();
    return ByteArray(valid.begin(), valid.end());
}

// --- Loading for reading -------------------------------------------------------

void TeskByte::Attach(ByteArray bytes) {
    // Tested before the move, so a rejected array leaves the buffer as it was, and the cast of the
    // length below cannot lose bits.
    if (bytes.size() > static_cast<size_t>(maxOffset))
        throw TeskByteError("Byte array too long for a buffer");
    byteArr = std::move(bytes);
    _startPointer = 0;
    _index = 0;
    _size = static_cast<int32_t>(byteArr.size());
}

TeskByte& TeskByte::Clone(std::span<const uint8_t> input, int32_t count) {
    if (count < 0 || static_cast<size_t>(count) > input.size()) {
        throw TeskByteError("Cannot clone " + std::to_string(count) + " bytes of a " +
                            std::to_string(input.size()) + "-byte array");
    }
    // Zero stands for the whole input. Only this case needs the length test, since a non-zero
    // count is already an int32_t.
    if (count == 0) {
        if (input.size() > static_cast<size_t>(maxOffset))
            throw TeskByteError("Byte array too long for a buffer");
        count = static_cast<int32_t>(input.size());
    }
    _startPointer = 0;
    // The input may be a view of this buffer's own storage; it is only resized
    // when the input is longer, and then it cannot be.
    if (static_cast<size_t>(count) > byteArr.size()) byteArr.resize(static_cast<size_t>(count));
    // Cloning a buffer's own valid bytes shifts them down to offset 0, so source and target may
    // overlap; memmove allows that.
    if (count > 0) std::memmove(byteArr.data(), input.data(), static_cast<size_t>(count));
    _size = count;
    // Appends continue after the copied bytes. After Attach the write position is 0 instead, so an
    // append would overwrite the front.
    _index = count;
    return *this;
}

TeskByte& TeskByte::Clone(const TeskByte& otherBytes) {
    return Clone(otherBytes.GetValidBytes());
}

void TeskByte::ResetPointer() {
    _startPointer = 0;
    _index = 0;
    // Takes the storage length, not the previous size: 3 bytes cloned into a 10-byte storage
    // become 10 valid bytes after a reset.
    _size = static_cast<int32_t>(byteArr.size());
}

// --- Reads -----------------------------------------------------------------------

void TeskByte::ThrowOutOfRange(int64_t start, int64_t size) {
    throw TeskByteError("Read position out of range: StartPointer " + std::to_string(start) + ", Size " +
                        std::to_string(size));
}

void TeskByte::ThrowPastEnd(int64_t at, int64_t count) const {
    throw TeskByteError("Read of " + std::to_string(count) + " bytes at offset " + std::to_string(at) +
                        " passes the end of the " + std::to_string(byteArr.size()) + "-byte buffer");
}

std::string TeskByte::ReadUTF8String() {
    // The check only peeks, so a bad length throws with the counters unmoved. Passing false makes
    // a negative length an error; callers that pass true handle it themselves.
    const int32_t length = TeskByteFunc::ReadCheckedLength(byteArr, _startPointer, false, "string");
    Advance(4);
    std::string text = TeskUtf8::Decode({byteArr.data() + _startPointer, static_cast<size_t>(length)});
    Advance(length);
    return text;
}

std::string TeskByte::ReadASCIIString() {
    int32_t read = 0;
    std::string text = TeskByteFunc::ReadASCIIString(byteArr, _startPointer, read);
    Advance(read);
    return text;
}

ByteArray TeskByte::ReadLenByteArray() {
    const int32_t length = TeskByteFunc::ReadCheckedLength(byteArr, _startPointer, false, "bytes");
    Advance(4);
    // Taken after the 4-byte advance, so it points at the contents, not at the length.
    const auto begin = byteArr.begin() + _startPointer;
    ByteArray bytes(begin, begin + length);
    Advance(length);
    return bytes;
}

std::vector<int32_t> TeskByte::ReadIntArray() {
    // The final 4 is the element width: the count is checked as that many 4-byte values, before
    // the vector is allocated.
    const int32_t count = TeskByteFunc::ReadCheckedLength(byteArr, _startPointer, false, "int list", 4);
    Advance(4);
    std::vector<int32_t> values(static_cast<size_t>(count));
    const uint8_t* source = byteArr.data() + _startPointer;
    // On a little-endian host the stored bytes already have the in-memory layout and are copied in
    // one block; other hosts convert each element.
    if constexpr (std::endian::native == std::endian::little) {
        if (count > 0) std::memcpy(values.data(), source, static_cast<size_t>(count) * 4);
    } else {
        for (int32_t i = 0; i < count; ++i)
            values[static_cast<size_t>(i)] = TeskEndian::Load<int32_t>(source + 4 * i);
    }
    Advance(count * 4);
    return values;
}

std::vector<uint32_t> TeskByte::ReadUIntArray() {
    const int32_t count = TeskByteFunc::ReadCheckedLength(byteArr, _startPointer, false, "uint list", 4);
    Advance(4);
    std::vector<uint32_t> values;
    values.reserve(static_cast<size_t>(count));
    // Each element is a separate ReadUInt, so TempIndex() ends at the last element, whereas
    // ReadIntArray leaves it unchanged.
    for (int32_t i = 0; i < count; ++i) values.push_back(ReadUInt());
    return values;
}

TeskVector3 TeskByte::ReadVector3() {
    TeskVector3 vector;
    vector.x = ReadFloat();
    vector.y = ReadFloat();
    vector.z = ReadFloat();
    return vector;
}

int32_t TeskByte::ReadRecordLength() {
    const int32_t length = TeskByteFunc::ReadCheckedLength(byteArr, _startPointer, true, "record");
    Advance(4);
    // The 4 length bytes are consumed even for an absent record: a length of -1 returns 0 and
    // leaves the reader just after the field.
    return length <= 0 ? 0 : length;
}

// --- Positioned access ---------------------------------------------------------------

int32_t TeskByte::StartIndex(int32_t offset) const {
    // Computes an offset without moving anything; the result is only known to fit an int32_t, not
    // to lie inside the storage.
    return ToOffset(static_cast<int64_t>(_startPointer) + offset, "Start index");
}

int32_t TeskByte::MoveStartIndex(int32_t offset) {
    // A negative offset steps back and gives the bytes back to _size: from start 4 and size 6, -4
    // leads to start 0 and size 10. _index is not lowered.
    Advance(offset);
    return _startPointer;
}

void TeskByte::RemoveStart(int32_t count) {
    if (static_cast<int64_t>(count) > static_cast<int64_t>(byteArr.size())) {
        throw TeskByteError("Can't remove more than what is in the array");
    }
    MoveStartIndex(count);
}

void TeskByte::ThrowNotGettable(TeskValueKind kind) {
    throw TeskByteError("The type " + std::string(TeskValueKindName(kind)) +
                        " is gettable from basic type, maybe try one of the other getters?");
}

TeskValue TeskByte::GetBasicType(TeskValueKind kind, int32_t start, bool moveIndex) {
    switch (kind) {
        case TeskValueKind::Byte:
        case TeskValueKind::SByte:
            return GetBasicType<uint8_t>(start, moveIndex);
        case TeskValueKind::Short:
            return GetBasicType<int16_t>(start, moveIndex);
        case TeskValueKind::UShort:
            return GetBasicType<uint16_t>(start, moveIndex);
        case TeskValueKind::Bool:
            return GetBasicType<bool>(start, moveIndex);
        case TeskValueKind::Int:
            return GetBasicType<int32_t>(start, moveIndex);
        case TeskValueKind::UInt:
            return GetBasicType<uint32_t>(start, moveIndex);
        case TeskValueKind::Float:
            return GetBasicType<float>(start, moveIndex);
        case TeskValueKind::Long:
            return GetBasicType<int64_t>(start, moveIndex);
        case TeskValueKind::ULong:
            return GetBasicType<uint64_t>(start, moveIndex);
        case TeskValueKind::Double:
            return GetBasicType<double>(start, moveIndex);
        case TeskValueKind::String:
            return GetString(start, moveIndex);
        default:
            // Does not return, so no value is needed after it. Char ends here although GetSize
            // accepts it.
            ThrowNotGettable(kind);
    }
}

std::string TeskByte::GetString(int32_t start, bool moveIndex) {
    const int32_t length = TeskByteFunc::ReadCheckedLength(byteArr, start, true, "string");
    // Moves are relative to _startPointer while the text is located from `start`, so the counters
    // follow the text only when the two are equal. A length of 3 at start 10 reads bytes 14 to 16
    // and advances 7 in total.
    if (moveIndex) MoveStartIndex(4);
    if (length <= 0) return {};
    std::string text = TeskUtf8::Decode({byteArr.data() + start + 4, static_cast<size_t>(length)});
    if (moveIndex) MoveStartIndex(length);
    return text;
}

ByteArray TeskByte::GetByteArray(int32_t start, bool moveIndex) {
    const int32_t length = TeskByteFunc::ReadCheckedLength(byteArr, start, true, "bytes");
    // Done before the empty case returns, so an absent array still consumes its length field.
    if (moveIndex) MoveStartIndex(4);
    if (length <= 0) return {};
    const auto begin = byteArr.begin() + start + 4;
    ByteArray bytes(begin, begin + length);
    if (moveIndex) MoveStartIndex(length);
    return bytes;
}

// The reference points into the vector, so an append or resize that reallocates the storage
// invalidates it.
uint8_t& TeskByte::operator[](int32_t i) {
    RequireInStorage(i, 1);
    return byteArr[static_cast<size_t>(i)];
}

uint8_t TeskByte::operator[](int32_t i) const {
    RequireInStorage(i, 1);
    return byteArr[static_cast<size_t>(i)];
}

int32_t TeskByte::GetSize(TeskValueKind kind) {
    // Rejects kinds outside the allowed list first; a string passes this test and is refused by
    // the default case for having no fixed width.
    TeskValueKinds::RequireAllowed(kind);
    switch (kind) {
        case TeskValueKind::SByte:
        case TeskValueKind::Byte:
        case TeskValueKind::Char:
        case TeskValueKind::Bool:
            return 1;
        case TeskValueKind::Short:
        case TeskValueKind::UShort:
            return 2;
        case TeskValueKind::Int:
        case TeskValueKind::UInt:
        case TeskValueKind::Float:
            return 4;
        case TeskValueKind::Long:
        case TeskValueKind::ULong:
        case TeskValueKind::Double:
            return 8;
        default:
            throw TeskByteError("The type " + std::string(TeskValueKindName(kind)) + " has no fixed size");
    }
}
