#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteWriter.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/encoding/TeskValueKind.h"
#include "framework/encoding/TeskVector3.h"

// A growable byte buffer with a read position.
//
// A buffer is either composed (appends from empty: StartPointer() stays 0 and
// the write position equals Size()) or read (filled once by Attach, Clone or
// BlockCopy, then consumed from StartPointer()). Size() is the number of valid
// bytes from StartPointer() to the end of the data; the storage (GetBytes())
// may be longer than that.
//
// Every read checks the storage bounds and throws TeskByteError when it would
// pass the end; a fixed-width read has already advanced the counters by then.
// A length field (string, bytes, int list) is checked against the bytes that
// are really left in the storage before anything is allocated or copied.
// All numbers are little-endian.
class TeskByte : public TeskByteWriter<TeskByte> {
public:
    // Storage of one byte, all counters 0.
    TeskByte();
    // Adopts the array as storage, as Attach does.
    explicit TeskByte(ByteArray bytes);

    int32_t StartPointer() const { return _startPointer; }
    int32_t Size() const { return _size; }
    // The write position: the absolute offset where the next appended byte goes.
    int32_t Index() const { return _index; }
    // StartPointer() before the last fixed-width sequential read.
    int32_t TempIndex() const { return _tempInd; }

    // --- Composing ---------------------------------------------------------
    // Appends write at Index(); afterwards Index() is the end of the written
    // bytes and Size() counts from StartPointer() to there. Storage grows to
    // exactly the size needed.

    void Append(std::span<const uint8_t> input);
    // The input's valid bytes (Size() bytes from its StartPointer()).
    void Append(const TeskByte& input);
    // An absent input does nothing.
    void Append(const TeskByte* input);
    void Append(uint8_t input);

    // Appends count bytes of input beginning at start; count 0 does nothing.
    void BlockCopy(std::span<const uint8_t> input, int32_t start, int32_t count);

    // Appends the first count bytes of the value's little-endian form (for a
    // text, of its UTF-8 form, without a length); count 0 does nothing.
    // Throws "The type <name> is not allowed" for a kind outside allowedTypes.
    template <class T>
    void BlockCopy(const T& value, int32_t count);

    // Write(...) and WriteLenByteArray(...) come from TeskByteWriter.

    // Grows the storage to at least newSize bytes and sets Size() to newSize;
    // Index() is unchanged.
    void SetSize(int32_t newSize);

    // Size(), Index() and StartPointer() become 0; with raw, the single byte 1
    // is appended afterwards.
    void Clear(bool raw = false);

    // A new array holding exactly the Size() valid bytes from StartPointer().
    ByteArray CompressBytes() const;

    // The storage itself (its length is the capacity; it may hold stale bytes
    // past the data).
    const ByteArray& GetBytes() const { return byteArr; }

    // A view of the Size() valid bytes from StartPointer(), without copying.
    std::span<const uint8_t> GetValidBytes() const;

    // --- Loading for reading -----------------------------------------------

    // Adopts the array as storage without copying; StartPointer() and Index()
    // 0, Size() its length.
    void Attach(ByteArray bytes);

    // Replaces the contents with the first count bytes of input (count 0: all
    // of it); Size() and Index() become count.
    TeskByte& Clone(std::span<const uint8_t> input, int32_t count = 0);
    // Replaces the contents with the other buffer's valid bytes.
    TeskByte& Clone(const TeskByte& otherBytes);

    // StartPointer() and Index() 0, Size() the storage length, so that one
    // payload can be read from the start again.
    void ResetPointer();

    // --- Sequential reads at StartPointer() ---------------------------------

    uint8_t ReadByte() { return ReadFixed<uint8_t>(); }
    int16_t ReadShort() { return ReadFixed<int16_t>(); }
    uint16_t ReadUShort() { return ReadFixed<uint16_t>(); }
    int32_t ReadInt() { return ReadFixed<int32_t>(); }
    uint32_t ReadUInt() { return ReadFixed<uint32_t>(); }
    float ReadFloat() { return ReadFixed<float>(); }
    int64_t ReadLong() { return ReadFixed<int64_t>(); }
    uint64_t ReadULong() { return ReadFixed<uint64_t>(); }
    double ReadDouble() { return ReadFixed<double>(); }

    // string; a length of 0 gives the empty text, a negative length or one
    // beyond the storage throws. Malformed UTF-8 becomes U+FFFD.
    std::string ReadUTF8String();
    // bytes, copied into a new array; a negative length or one beyond the
    // storage throws.
    ByteArray ReadLenByteArray();
    // ascii string: like a string, each byte outside ASCII read as '?'.
    std::string ReadASCIIString();
    // int list; a negative count or one beyond the storage throws.
    std::vector<int32_t> ReadIntArray();
    // uint list, the same form as an int list.
    std::vector<uint32_t> ReadUIntArray();
    // vector: three floats x, y, z.
    TeskVector3 ReadVector3();
    // The int32 length in front of a record, advancing 4: 0 when the record is
    // absent (a length of 0 or less), otherwise the body length, which is
    // checked against the bytes left (throws when it exceeds them).
    int32_t ReadRecordLength();

    // --- Positioned access ---------------------------------------------------

    int32_t StartIndex(int32_t offset) const;
    // StartPointer() += offset (Index() raised to it if behind), Size() -=
    // offset; returns the new StartPointer().
    int32_t MoveStartIndex(int32_t offset);
    // Drops count bytes from the front; throws "Can't remove more than what is
    // in the array" when count exceeds the storage length.
    void RemoveStart(int32_t count);

    // One value at absolute offset start; with moveIndex, advances by its
    // width through MoveStartIndex. Gettable kinds: byte and sbyte (returned
    // as the unsigned byte), short, ushort, bool, int, uint, float, long,
    // ulong, double and string (through GetString). Any other kind throws
    // "The type <name> is gettable from basic type, maybe try one of the
    // other getters?".
    TeskValue GetBasicType(TeskValueKind kind, int32_t start, bool moveIndex);

    // The same, typed; an enumeration is read as its underlying integer.
    template <class T>
    T GetBasicType(int32_t start, bool moveIndex);
    // At StartPointer().
    template <class T>
    T GetBasicType(bool moveIndex) {
        return GetBasicType<T>(_startPointer, moveIndex);
    }

    // Reads int32 n at start (with moveIndex advances 4); n <= 0 gives the
    // empty text; otherwise decodes the n bytes after the length (with
    // moveIndex advancing n more). A length beyond the storage throws.
    std::string GetString(int32_t start, bool moveIndex);
    // As GetString, returning the n bytes as a new array (empty for n <= 0).
    ByteArray GetByteArray(int32_t start, bool moveIndex);

    // Storage byte i (absolute); throws outside the storage.
    uint8_t& operator[](int32_t i);
    uint8_t operator[](int32_t i) const;

    // Width of a value of the kind: 1 for sbyte, byte, char and bool, 2 for
    // short and ushort, 4 for int, uint and float, 8 for long, ulong and
    // double. Throws "The type <name> is not allowed" outside allowedTypes;
    // a string has no fixed width and throws as well.
    static int32_t GetSize(TeskValueKind kind);
    template <class T>
    static int32_t GetSize() {
        return GetSize(TeskValueKinds::Of<T>());
    }

    static constexpr const auto& allowedTypes = TeskValueKinds::allowedTypes;

private:
    template <class T>
    T ReadFixed() {
        _tempInd = _startPointer;
        const int64_t at = _startPointer;
        Advance(static_cast<int32_t>(sizeof(T)));
        RequireInStorage(at, static_cast<int64_t>(sizeof(T)));
        return TeskEndian::Load<T>(byteArr.data() + at);
    }

    friend class TeskByteWriter<TeskByte>;
    void AppendEncoded(const uint8_t* data, size_t count) { AppendRaw(data, count); }
    void AppendEncoded(const ByteArray& encoded) { AppendRaw(encoded.data(), encoded.size()); }

    // Moves StartPointer() by offset and keeps Index() and Size() in step.
    void Advance(int32_t offset) {
        const int64_t start = static_cast<int64_t>(_startPointer) + offset;
        const int64_t size = static_cast<int64_t>(_size) - offset;
        if (start != static_cast<int32_t>(start) || size != static_cast<int32_t>(size)) {
            ThrowOutOfRange(start, size);
        }
        _startPointer = static_cast<int32_t>(start);
        _size = static_cast<int32_t>(size);
        if (_index < _startPointer) _index = _startPointer;
    }
    // Throws unless [at, at + count) lies inside the storage.
    void RequireInStorage(int64_t at, int64_t count) const {
        if (at < 0 || at + count > static_cast<int64_t>(byteArr.size())) ThrowPastEnd(at, count);
    }
    // Reads the int32 length at `at` and checks it against the bytes after it.
    // A negative length is returned as it is; the caller decides.
    int32_t PeekLength(int64_t at) const;
    void AppendRaw(const uint8_t* data, size_t count);

    [[noreturn]] static void ThrowOutOfRange(int64_t start, int64_t size);
    [[noreturn]] void ThrowPastEnd(int64_t at, int64_t count) const;
    [[noreturn]] static void ThrowNotGettable(TeskValueKind kind);
    [[noreturn]] static void ThrowBadCopyCount(int32_t count, int32_t width);

    int32_t _index = 0;
    int32_t _startPointer = 0;
    int32_t _size = 0;
    ByteArray byteArr;
    int32_t _tempInd = 0;
};

template <class T>
void TeskByte::BlockCopy(const T& value, int32_t count) {
    constexpr TeskValueKind kind = TeskValueKinds::Of<T>();
    TeskValueKinds::RequireAllowed(kind);
    if constexpr (kind == TeskValueKind::String) {
        const std::string_view text(value);
        if (count < 0 || static_cast<size_t>(count) > text.size())
            ThrowBadCopyCount(count, static_cast<int32_t>(text.size()));
        AppendRaw(reinterpret_cast<const uint8_t*>(text.data()), static_cast<size_t>(count));
    } else if constexpr (kind == TeskValueKind::Char || kind == TeskValueKind::Bool ||
                         kind == TeskValueKind::SByte || kind == TeskValueKind::Byte ||
                         kind == TeskValueKind::Short || kind == TeskValueKind::UShort ||
                         kind == TeskValueKind::Int || kind == TeskValueKind::UInt ||
                         kind == TeskValueKind::Long || kind == TeskValueKind::ULong ||
                         kind == TeskValueKind::Float || kind == TeskValueKind::Double) {
        if (count < 0 || static_cast<size_t>(count) > sizeof(T)) ThrowBadCopyCount(count, sizeof(T));
        uint8_t bytes[sizeof(T)];
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, bool>) {
            bytes[0] = value ? 1 : 0;
        } else {
            TeskEndian::Store(bytes, value);
        }
        AppendRaw(bytes, static_cast<size_t>(count));
    }
}

template <class T>
T TeskByte::GetBasicType(int32_t start, bool moveIndex) {
    using U = std::remove_cvref_t<T>;
    static_assert(!std::is_same_v<U, std::string_view>, "a view would dangle; read a std::string");
    constexpr TeskValueKind kind = TeskValueKinds::Of<U>();
    if constexpr (kind == TeskValueKind::String) {
        return GetString(start, moveIndex);
    } else if constexpr (std::is_enum_v<U>) {
        return static_cast<U>(GetBasicType<std::underlying_type_t<U>>(start, moveIndex));
    } else if constexpr (kind == TeskValueKind::Bool || kind == TeskValueKind::SByte ||
                         kind == TeskValueKind::Byte || kind == TeskValueKind::Short ||
                         kind == TeskValueKind::UShort || kind == TeskValueKind::Int ||
                         kind == TeskValueKind::UInt || kind == TeskValueKind::Long ||
                         kind == TeskValueKind::ULong || kind == TeskValueKind::Float ||
                         kind == TeskValueKind::Double) {
        RequireInStorage(start, static_cast<int64_t>(sizeof(U)));
        U value;
        if constexpr (std::is_same_v<U, bool>) {
            value = byteArr[static_cast<size_t>(start)] != 0;
        } else {
            value = TeskEndian::Load<U>(byteArr.data() + start);
        }
        if (moveIndex) MoveStartIndex(static_cast<int32_t>(sizeof(U)));
        return value;
    } else {
        ThrowNotGettable(kind);
    }
}
