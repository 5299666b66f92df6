/*
 * Collects encoded pieces in order and joins them on request, keeping a running byte total so that
 * the result is allocated once at its exact size. That total must equal the sum of the chunk
 * lengths, since CopyChunksTo relies on it to fit the buffer; AddChunk, SetAt, SetNoSizeChange and
 * Clear each preserve this. An index returned by Append can be used later to replace that piece,
 * and stays meaningful until Clear.
 */
#include "framework/encoding/TeskByteList.h"

#include <cstring>
#include <limits>

#include "framework/encoding/TeskByteError.h"
#include "framework/encoding/TeskByteFunc.h"
#include "framework/encoding/TeskEndian.h"

// --- Chunk ---------------------------------------------------------------------

TeskByteList::Chunk::Chunk(ByteArray bytes) : _heap(std::move(bytes)) {
    // Length() narrows the size to int32, and this limit keeps that cast exact. _inlineSize stays
    // at -1 here, so even a two-byte array remains in _heap.
    if (_heap.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw TeskByteError("Chunk too long to encode");
    }
}

uint8_t* TeskByteList::Chunk::CopyTo(uint8_t* destination, size_t room) const {
    if (_inlineSize >= 0) {
        // A whole word is one store; the bytes past the chunk are overwritten
        // by the chunks that follow.
        if (room >= sizeof(_inline)) {
            std::memcpy(destination, &_inline, sizeof(_inline));
        } else {
            // Near the end of the buffer a whole word would run past it: a four-byte chunk with
            // six bytes left copies just its four.
            std::memcpy(destination, &_inline, static_cast<size_t>(_inlineSize));
        }
        // Advances by the chunk's own length, not by the word stored, so the next chunk begins
        // directly behind the real bytes.
        return destination + _inlineSize;
    }
    if (!_heap.empty()) std::memcpy(destination, _heap.data(), _heap.size());
    return destination + _heap.size();
}

// --- TeskByteList --------------------------------------------------------------------

int32_t TeskByteList::AddChunk(Chunk&& chunk) {
    // Summed in 64 bits and checked before the list changes, so a refused chunk leaves both the
    // list and the total as they were.
    const int64_t total = static_cast<int64_t>(_totalSize) + chunk.Length();
    if (total > std::numeric_limits<int32_t>::max()) throw TeskByteError("Message too long to encode");
    if (_items.empty()) _items.reserve(initialChunkCapacity);
    _items.push_back(std::move(chunk));
    _totalSize = static_cast<int32_t>(total);
    return static_cast<int32_t>(_items.size() - 1);
}

// The reference is good only until the next addition or Clear, as growth of the vector may move
// the chunks.
TeskByteList::Chunk& TeskByteList::ChunkAt(int32_t ind) {
    if (ind < 0 || static_cast<size_t>(ind) >= _items.size()) {
        throw TeskByteError("Chunk index " + std::to_string(ind) + " outside a list of " +
                            std::to_string(_items.size()));
    }
    return _items[static_cast<size_t>(ind)];
}

int32_t TeskByteList::Append(uint8_t item) {
    return AddChunk(Chunk(&item, 1));
}

int32_t TeskByteList::Append(ByteArray item) {
    return AddChunk(Chunk(std::move(item)));
}

void TeskByteList::SetAt(int32_t ind, ByteArray item) {
    Chunk& chunk = ChunkAt(ind);
    Chunk replacement(std::move(item));
    // Takes out the old length and adds the new: a total of 20 with a 4-byte chunk replaced by 10
    // bytes becomes 26. The old chunk stays in place until the check has passed.
    const int64_t total = static_cast<int64_t>(_totalSize) - chunk.Length() + replacement.Length();
    if (total > std::numeric_limits<int32_t>::max()) throw TeskByteError("Message too long to encode");
    chunk = std::move(replacement);
    _totalSize = static_cast<int32_t>(total);
}

void TeskByteList::SetNoSizeChange(int32_t ind, ByteArray item) {
    Chunk& chunk = ChunkAt(ind);
    // A patch of another length would make the total disagree with the chunks.
    if (static_cast<size_t>(chunk.Length()) != item.size()) {
        throw TeskByteError("A patch of " + std::to_string(item.size()) +
                            " bytes cannot replace a chunk of " + std::to_string(chunk.Length()) +
                            " bytes without a size change");
    }
    chunk = Chunk(std::move(item));
}

void TeskByteList::Clear() {
    _items.clear();
    _totalSize = 0;
}

void TeskByteList::CopyChunksTo(uint8_t* destination, size_t room) const {
    // The end stays fixed while destination advances, so each chunk is told the room that really
    // remains.
    uint8_t* const end = destination + room;
    for (const Chunk& chunk : _items)
        destination = chunk.CopyTo(destination, static_cast<size_t>(end - destination));
}

ByteArray TeskByteList::GetBytes() const {
    ByteArray bytes(static_cast<size_t>(_totalSize));
    CopyChunksTo(bytes.data(), bytes.size());
    return bytes;
}

ByteArray TeskByteList::GetBytesWithSize() const {
    ByteArray bytes(4 + static_cast<size_t>(_totalSize));
    // The stored size leaves out its own four bytes: ten bytes of chunks give a 14-byte array
    // whose prefix is 10.
    TeskEndian::Store(bytes.data(), _totalSize);
    CopyChunksTo(bytes.data() + 4, bytes.size() - 4);
    return bytes;
}

void TeskByteList::WriteByteArray(ByteArray value) {
    Append(std::move(value));
}
