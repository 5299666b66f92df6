#pragma once

#include <cstdint>
#include <vector>

#include "rules/search/SearchMove.h"

namespace search {

enum class Bound : uint8_t { None = 0, Upper = 1, Lower = 2, Exact = 3 };

struct TableEntry {
    uint64_t key = 0;
    Move move;
    int16_t score = 0;
    int8_t depth = 0;
    Bound bound = Bound::None;
    uint8_t generation = 0;
};

// Results of earlier searches by position key, one entry per slot. A slot
// is replaced by a search of the current move, or by a deeper one.
class TranspositionTable {
public:
    explicit TranspositionTable(int sizeMegabytes = 16);

    void Clear();
    // Called once per move searched, so older results give way first.
    void NewSearch() { ++_generation; }

    // The entry stored for `key`, or null.
    const TableEntry* Probe(uint64_t key) const;
    void Store(uint64_t key, Move move, int score, int depth, Bound bound);

    size_t Slots() const { return _entries.size(); }

private:
    std::vector<TableEntry> _entries;
    uint64_t _mask = 0;
    uint8_t _generation = 0;
};

}  // namespace search
