#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rules/ChessData.h"

// Copies of pieces by id, kept sorted by id in one flat list: the form of a
// repetition record, which every move creates and a take-back drops, so it
// costs one allocation instead of one per piece. Offers the operations of a map
// that the records and the JSON helpers use.
class ChessPieceCopies {
public:
    using key_type = uint32_t;
    using mapped_type = ChessData;
    using value_type = std::pair<uint32_t, ChessData>;
    using const_iterator = std::vector<value_type>::const_iterator;

    void clear() { _entries.clear(); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    const_iterator find(uint32_t id) const {
        const auto it = LowerBound(id);
        return it != _entries.end() && it->first == id ? it : _entries.end();
    }
    const ChessData& at(uint32_t id) const {
        const auto it = find(id);
        if (it == _entries.end()) throw std::out_of_range("no piece with that id");
        return it->second;
    }
    void insert_or_assign(uint32_t id, ChessData chessData) {
        auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                                   [](const value_type& entry, uint32_t key) { return entry.first < key; });
        if (it != _entries.end() && it->first == id) {
            it->second = std::move(chessData);
        } else {
            _entries.emplace(it, id, std::move(chessData));
        }
    }
    // Replaces the contents with copies of `chessDatas` (a later piece with
    // an id already given replaces the earlier one).
    void Assign(const std::vector<ChessData*>& chessDatas) {
        _entries.clear();
        _entries.reserve(chessDatas.size());
        for (const ChessData* chessData : chessDatas) _entries.emplace_back(chessData->_id, *chessData);
        std::stable_sort(_entries.begin(), _entries.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
        // Keep the last of equal ids.
        auto last = _entries.end();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (last != _entries.end() && last->first == it->first) {
                *last = std::move(*it);
            } else {
                last = last == _entries.end() ? _entries.begin() : last + 1;
                if (last != it) *last = std::move(*it);
            }
        }
        if (last != _entries.end()) _entries.erase(last + 1, _entries.end());
    }

private:
    const_iterator LowerBound(uint32_t id) const {
        return std::lower_bound(_entries.begin(), _entries.end(), id,
                                [](const value_type& entry, uint32_t key) { return entry.first < key; });
    }

    std::vector<value_type> _entries;
};
