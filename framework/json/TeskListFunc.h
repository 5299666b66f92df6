#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

// Keeps a vector in ascending order while items are added and removed.
// `less` must be the order the list is sorted by (operator< by default).
class TeskListFunc {
public:
    // Inserts `item` keeping ascending order. An item equal to the last element
    // is appended after it.
    template <class T, class Alloc, class Less = std::less<>>
    static void AddSorted(std::vector<T, Alloc>& list, const T& item, Less less = {}) {
        if (list.empty() || !less(item, list.back())) {
            list.push_back(item);
            return;
        }
        // Position of an equal element when there is one, else the insertion point.
        auto pos = std::lower_bound(list.begin(), list.end(), item, less);
        list.insert(pos, item);
    }

    // Removes one element equal to `item`, found by binary search; does nothing
    // when there is none.
    template <class T, class Alloc, class Less = std::less<>>
    static void RemoveSorted(std::vector<T, Alloc>& list, const T& item, Less less = {}) {
        auto pos = std::lower_bound(list.begin(), list.end(), item, less);
        if (pos != list.end() && !less(item, *pos)) list.erase(pos);
    }
};
