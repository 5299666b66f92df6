#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByteWriter.h"

// Composes an outgoing message or record as a list of byte chunks, so that
// every byte is copied once, when GetBytes() or GetBytesWithSize() joins them.
// Each Write adds one chunk with the value's encoding (little-endian numbers,
// strings as int32 UTF-8 byte count then the bytes).
class TeskByteList : public TeskByteWriter<TeskByteList> {
public:
    TeskByteList() = default;

    // Adds a one-byte chunk; returns the chunk's index.
    int32_t Append(uint8_t item);
    // Adds the array as a chunk (moved in, not copied); returns its index.
    int32_t Append(ByteArray item);

    // Replaces chunk ind and corrects the total size; an index outside the
    // list throws TeskByteError.
    void SetAt(int32_t ind, ByteArray item);
    // Replaces chunk ind without touching the total size (for a patch of equal
    // length); an index outside the list throws TeskByteError.
    void SetNoSizeChange(int32_t ind, ByteArray item);

    void Clear();
    int32_t GetTotalSize() const { return _totalSize; }
    int32_t GetChunkCount() const { return static_cast<int32_t>(_items.size()); }

    // The chunks concatenated in order.
    ByteArray GetBytes() const;
    // int32 total size, then the chunks concatenated (the record encoding).
    ByteArray GetBytesWithSize() const;

    // Write(...) and WriteLenByteArray(...) come from TeskByteWriter; each
    // adds one chunk.

    // The bytes unchanged as one chunk (raw bytes), e.g. a record made by
    // another list's GetBytesWithSize().
    void WriteByteArray(ByteArray value);

private:
    // A chunk keeps values of up to eight bytes inline, so that writing
    // numbers allocates nothing per field.
    class Chunk {
    public:
        explicit Chunk(ByteArray bytes);
        // Inline, so that the count is a constant at every fixed-width Write
        // and the copy becomes one load and one store.
        Chunk(const uint8_t* data, size_t count) {
            if (count <= sizeof(_inline)) {
                uint64_t word = 0;
                std::memcpy(&word, data, count);
                _inline = word;
                _inlineSize = static_cast<int8_t>(count);
            } else {
                _heap.assign(data, data + count);
            }
        }
        std::span<const uint8_t> Bytes() const {
            if (_inlineSize >= 0) {
                return {reinterpret_cast<const uint8_t*>(&_inline), static_cast<size_t>(_inlineSize)};
            }
            return _heap;
        }
        int32_t Length() const { return static_cast<int32_t>(Bytes().size()); }
        // Copies the bytes to destination, which has room for `room` bytes;
        // returns the end of the copy.
        uint8_t* CopyTo(uint8_t* destination, size_t room) const;

    private:
        ByteArray _heap;
        uint64_t _inline = 0;     // the bytes in memory order
        int8_t _inlineSize = -1;  // -1 when the bytes are in _heap
    };

    friend class TeskByteWriter<TeskByteList>;
    void AppendEncoded(const uint8_t* data, size_t count) { AddChunk(Chunk(data, count)); }
    void AppendEncoded(ByteArray encoded) { AddChunk(Chunk(std::move(encoded))); }
    int32_t AddChunk(Chunk&& chunk);
    Chunk& ChunkAt(int32_t ind);
    void CopyChunksTo(uint8_t* destination, size_t room) const;

    // Spares the first reallocations of a typical message or record.
    static constexpr size_t initialChunkCapacity = 16;

    int32_t _totalSize = 0;
    std::vector<Chunk> _items;
};
