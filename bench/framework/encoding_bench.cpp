// Composing and reading protocol messages: a 1 KiB message of mixed fields,
// int32 reads, and bulk byte moves.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskByteList.h"

namespace {

// The characters before the space take several bytes each in UTF-8, so size() on this text counts
// bytes, not characters, and ReadMessage adds that byte count to its sum.
const std::string playerName =
    "\xE0\xB8\x9C\xE0\xB8\xB9\xE0\xB9\x89\xE0\xB9\x80\xE0\xB8\xA5\xE0\xB9\x88\xE0\xB8\x99 42";
const std::string moveJson = R"({"from":12,"to":20,"type":1,"promote":false,"time":59213})";

// The field order of int, byte, long and bool is what ReadMessage expects of each record.
// GetBytesWithSize supplies the length that ReadRecordLength takes off first.
ByteArray ItemRecord(int32_t id) {
    TeskByteList record;
    record.Write(id);
    record.Write(uint8_t{3});
    record.Write(int64_t{637000000000000000} + id);
    record.Write(true);
    return record.GetBytesWithSize();
}

// About 1 KiB: an id, numbers of every width, texts, an int list, nested
// records and a blob.
TeskByteList ComposeMessage() {
    // ReadMessage takes the fields back in exactly this order and with these types, so a field
    // added, dropped or moved here needs the same change there. The braced types pick the Write
    // overload: 4000000000, for example, is above the int32 maximum of 2147483647 and goes out as
    // uint32.
    TeskByteList message;
    message.Write(uint8_t{17});
    message.Write(int32_t{123456});
    message.Write(uint32_t{4000000000u});
    message.Write(int64_t{637812345678901234});
    message.Write(uint64_t{18000000000000000000ull});
    message.Write(1.25f);
    message.Write(-3.5);
    message.Write(true);
    message.Write(playerName);
    message.Write(moveJson);
    static const std::vector<int32_t> skills = {1,  2,  3,   5,   8,   13,  21,  34,
                                                55, 89, 144, 233, 377, 610, 987, 1597};
    // Read back with ReadIntArray, which has to find the element count in the bytes that
    // ToByteData makes.
    message.WriteByteArray(TeskByteFunc::ToByteData(skills));
    for (int32_t i = 0; i < 20; ++i) message.WriteByteArray(ItemRecord(i));
    // Stands in the record list as a 21st record of length zero, so that the reader's branch for
    // an absent record runs too.
    message.WriteByteArray(TeskByteFunc::GetZeroIntBytes());
    for (int32_t i = 0; i < 24; ++i) message.Write(i * 7);
    message.WriteLenByteArray(ByteArray(256, 0x5A));
    return message;
}

// Adds something from every field to one result, so that no read can be dropped as unused.
int64_t ReadMessage(TeskByte& payload) {
    // Back to the first byte, which lets the benchmark read one payload over and over.
    payload.ResetPointer();
    int64_t sum = payload.ReadByte();
    sum += payload.ReadInt();
    sum += payload.ReadUInt();
    sum += payload.ReadLong();
    sum += static_cast<int64_t>(payload.ReadULong() & 0xFFFF);
    // The casts cut towards zero: 1.25 adds 1 and -3.5 adds -3.
    sum += static_cast<int64_t>(payload.ReadFloat());
    sum += static_cast<int64_t>(payload.ReadDouble());
    sum += payload.ReadByte() != 0;
    sum += static_cast<int64_t>(payload.ReadUTF8String().size());
    sum += static_cast<int64_t>(payload.ReadUTF8String().size());
    sum += static_cast<int64_t>(payload.ReadIntArray().size());
    // 20 item records and the empty one that follows them.
    for (int32_t i = 0; i < 21; ++i) {
        // A zero length has no fields behind it. Reading on would eat into the 24 ints that come
        // next and shift everything after them.
        if (payload.ReadRecordLength() == 0) continue;
        sum += payload.ReadInt();
        sum += payload.ReadByte();
        sum += payload.ReadLong();
        sum += payload.ReadByte();
    }
    for (int32_t i = 0; i < 24; ++i) sum += payload.ReadInt();
    sum += static_cast<int64_t>(payload.ReadLenByteArray().size());
    return sum;
}

void BM_ComposeMessage(benchmark::State& state) {
    // Keeps the size from the last iteration. Each pass composes the same message, so it holds for
    // all of them.
    size_t bytes = 0;
    for (auto _ : state) {
        ByteArray payload = ComposeMessage().GetBytes();
        bytes = payload.size();
        benchmark::DoNotOptimize(payload.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["message_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ComposeMessage);

void BM_ReadMessage(benchmark::State& state) {
    // Composed once outside the loop, so the timing covers reading alone.
    TeskByte payload(ComposeMessage().GetBytes());
    for (auto _ : state) benchmark::DoNotOptimize(ReadMessage(payload));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * payload.GetBytes().size());
    state.counters["message_bytes"] = static_cast<double>(payload.GetBytes().size());
}
BENCHMARK(BM_ReadMessage);

void BM_ReadInt(benchmark::State& state) {
    const int32_t count = 256;  // the 1 KiB message as int32 fields
    TeskByteList list;
    for (int32_t i = 0; i < count; ++i) list.Write(i);
    TeskByte payload(list.GetBytes());
    for (auto _ : state) {
        // Without the rewind the second iteration would start behind the last int.
        payload.ResetPointer();
        int32_t sum = 0;
        for (int32_t i = 0; i < count; ++i) sum += payload.ReadInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadInt);

// Composing the same 1 KiB as 256 int32 fields: the cost of one Write.
void BM_WriteInt(benchmark::State& state) {
    const int32_t count = 256;
    for (auto _ : state) {
        // A new list per iteration, so the time per item also carries a 256th of the list's setup
        // and of the final GetBytes.
        TeskByteList list;
        for (int32_t i = 0; i < count; ++i) list.Write(i);
        ByteArray payload = list.GetBytes();
        benchmark::DoNotOptimize(payload.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteInt);

ByteArray Blob(size_t size) {
    return ByteArray(size, 0xA5);
}

// Joining large chunks: GetBytes copies each byte once.
void BM_ListGetBytes(benchmark::State& state) {
    const size_t chunk = static_cast<size_t>(state.range(0));
    TeskByteList list;
    // 16 chunks, so the arguments 64, 4 << 10 and 64 << 10 join 1 KiB, 64 KiB and 1 MiB.
    for (int i = 0; i < 16; ++i) list.WriteByteArray(Blob(chunk));
    for (auto _ : state) {
        ByteArray joined = list.GetBytes();
        benchmark::DoNotOptimize(joined.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * list.GetTotalSize());
}
BENCHMARK(BM_ListGetBytes)->Arg(64)->Arg(4 << 10)->Arg(64 << 10);

void BM_ReadLenByteArray(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    TeskByteList list;
    list.WriteLenByteArray(Blob(size));
    TeskByte payload(list.GetBytes());
    for (auto _ : state) {
        payload.ResetPointer();
        ByteArray bytes = payload.ReadLenByteArray();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Counts the blob's own bytes and leaves out the length written before it.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadLenByteArray)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_CompressBytes(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    // The input is one byte value repeated, which compresses far better than mixed data, so these
    // figures don't carry over to real messages. The rate below is taken over the uncompressed
    // size.
    TeskByte frame(Blob(size));
    for (auto _ : state) {
        ByteArray bytes = frame.CompressBytes();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_CompressBytes)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_ReadUTF8String(benchmark::State& state) {
    // ASCII only, so the argument is both the character count and the byte count.
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    TeskByte payload(TeskByteFunc::GetUTF8Bytes(text));
    for (auto _ : state) {
        payload.ResetPointer();
        std::string read = payload.ReadUTF8String();
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadUTF8String)->Arg(64)->Arg(64 << 10);

}  // namespace

BENCHMARK_MAIN();
