#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ChessData;

// Pieces by id, enumerated in the order in which the ids were first added
// (Player1's pieces, then Player2's). Setting an id that is already present
// replaces its piece in place. A game holds at most a few dozen pieces, so a
// flat list is the fastest form.
class ChessDataDic {
public:
    using Entry = std::pair<uint32_t, ChessData*>;

    void Set(uint32_t id, ChessData* chessData);
    ChessData* Find(uint32_t id) const;
    bool Contains(uint32_t id) const { return Find(id) != nullptr; }
    void Clear() { _entries.clear(); }
    size_t Size() const { return _entries.size(); }

    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};
