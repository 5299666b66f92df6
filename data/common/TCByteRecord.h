#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskByteList.h"

// The record encoding shared by every binary record of the player data: an
// int32 body length, then the body; an absent record is the int32 0.
//
// Reading is bounded: a record's fields are read from a copy of exactly its
// body, so a body shorter than its fields throws TeskByteError instead of
// running into the next record, and a body longer than what the reader knows
// (a newer server) is skipped by its length.
class TCByteRecord {
public:
    TCByteRecord() = delete;

    // The smallest record: its length alone.
    static constexpr int32_t MIN_RECORD_SIZE = 4;

    // 00 00 00 00.
    static ByteArray Absent() { return TeskByteFunc::GetZeroIntBytes(); }

    // Reads the int32 length at the read position. A length of 0 or less is
    // an absent record: none, and nothing more is read. Otherwise the body is
    // returned in a buffer of its own and `reader` moves past it. Throws
    // TeskByteError when the length announces more bytes than are left.
    static std::optional<TeskByte> ReadBody(TeskByte& reader);

    // Reads the int32 entry count of a list whose entries take at least
    // `minEntrySize` bytes each. A negative count reads as 0 (an empty list);
    // a count that cannot fit in the bytes left throws TeskByteError before
    // anything is allocated.
    static int32_t ReadCount(TeskByte& reader, int32_t minEntrySize);

    // A bool written as one byte: any non-zero byte is true.
    static bool ReadBool(TeskByte& reader) { return reader.ReadByte() != 0; }

    // An enumeration written as one byte (its low byte).
    template <class Enum>
    static void WriteEnumByte(TeskByteList& list, Enum value) {
        list.Write(static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF));
    }
    template <class Enum>
    static Enum ReadEnumByte(TeskByte& reader) {
        return static_cast<Enum>(reader.ReadByte());
    }

    // A list of records: int32 count, then each record, with no outer length.
    // `project` picks the record out of an element (e.g. a map entry's value).
    template <class Range, class Project>
    static ByteArray ListToByteData(const Range& records, Project project) {
        TeskByteList list;
        list.Write(static_cast<int32_t>(std::size(records)));
        for (const auto& element : records) list.WriteByteArray(project(element).ToByteData());
        return list.GetBytes();
    }
    template <class Range>
    static ByteArray ListToByteData(const Range& records) {
        return ListToByteData(
            records, [](const auto& record) -> const auto& { return record; });
    }
    template <class Dic>
    static ByteArray DicToByteData(const Dic& records) {
        return ListToByteData(
            records, [](const auto& entry) -> const auto& { return entry.second; });
    }

    // Reads the int32 count of a list of records (see ReadCount) and calls
    // readOne() once per entry.
    template <class ReadOne>
    static void ReadList(TeskByte& reader, ReadOne&& readOne) {
        const int32_t count = ReadCount(reader, MIN_RECORD_SIZE);
        for (int32_t i = 0; i < count; ++i) readOne();
    }

    // The record of a record that may be absent.
    template <class Record>
    static ByteArray Of(const Record* record) {
        return record ? record->ToByteData() : Absent();
    }
    template <class Record>
    static ByteArray Of(const std::optional<Record>& record) {
        return record ? record->ToByteData() : Absent();
    }
};
