/*
 * Keeps search results in one flat array whose slot is the low bits of the key, so different
 * positions can share a slot and Store decides which of them stays.
 */
#include "rules/search/TranspositionTable.h"

#include <algorithm>
#include <bit>

namespace search {

TranspositionTable::TranspositionTable(int sizeMegabytes) {
    const size_t bytes = static_cast<size_t>(std::max(1, sizeMegabytes)) << 20;
    // A power of two lets a mask replace the division: room for 700000 entries gives 524288 slots
    // and mask 524287.
    const size_t slots = std::bit_floor(bytes / sizeof(TableEntry));
    _entries.resize(slots);
    _mask = slots - 1;
}

void TranspositionTable::Clear() {
    std::fill(_entries.begin(), _entries.end(), TableEntry{});
    _generation = 0;
}

const TableEntry* TranspositionTable::Probe(uint64_t key) const {
    const TableEntry& entry = _entries[key & _mask];
    return entry.bound != Bound::None && entry.key == key ? &entry : nullptr;
}

void TranspositionTable::Store(uint64_t key, Move move, int score, int depth, Bound bound) {
    TableEntry& entry = _entries[key & _mask];
    const bool sameKey = entry.key == key;
    // Another position's entry survives only if it is from the current search and deeper.
    if (!sameKey && entry.generation == _generation && entry.depth > depth && entry.bound != Bound::None)
        return;
    // Keep the move of an earlier search of this position when this one found none.
    if (move.IsNone() && sameKey) move = entry.move;
    entry.key = key;
    entry.move = move;
    entry.score = static_cast<int16_t>(score);
    entry.depth = static_cast<int8_t>(std::clamp(depth, -1, 127));
    entry.bound = bound;
    entry.generation = _generation;
}

}  // namespace search
