/*
 * These tests pin down how a vector kept in ascending or custom order is changed in place by
 * single insertions and removals. They build lists through AddSorted or start from ordered
 * literals, then compare the whole result, so a misplaced neighbour fails too. Tagged elements
 * show the position of equal items, which plain ints cannot.
 */
#include "framework/json/TeskListFunc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TeskListFunc, AddSortedKeepsAscendingOrder) {
    std::vector<int> list;
    for (int v : {5, 1, 9, 3, 3, 0, 9, 7}) TeskListFunc::AddSorted(list, v);
    EXPECT_EQ(list, (std::vector<int>{0, 1, 3, 3, 5, 7, 9, 9}));
}

// Items equal by key but distinguishable by tag show where an equal item lands.
struct Tagged {
    int key;
    char tag;
    // Ordering ignores tag, so two items with the same key are equal to the list functions yet
    // still told apart by Tags.
    bool operator<(const Tagged& o) const { return key < o.key; }
};

std::string Tags(const std::vector<Tagged>& list) {
    std::string tags;
    for (const auto& t : list) tags += t.tag;
    return tags;
}

TEST(TeskListFunc, EqualToLastIsAppendedAtTheEnd) {
    std::vector<Tagged> list{{1, 'a'}, {2, 'b'}};
    TeskListFunc::AddSorted(list, Tagged{2, 'c'});
    EXPECT_EQ(Tags(list), "abc");
}

// An equal inner element is passed by on its left, unlike the last one. Starting from "abc", x
// lands before b ("axbc"), f goes to the front ("faxbc") and y lands before a ("fyaxbc").
TEST(TeskListFunc, InsertsBeforeAnEqualInnerElement) {
    std::vector<Tagged> list{{1, 'a'}, {2, 'b'}, {3, 'c'}};
    TeskListFunc::AddSorted(list, Tagged{2, 'x'});
    TeskListFunc::AddSorted(list, Tagged{0, 'f'});
    TeskListFunc::AddSorted(list, Tagged{1, 'y'});
    EXPECT_EQ(Tags(list), "fyaxbc");
}

TEST(TeskListFunc, RemoveSortedRemovesOneEqualElement) {
    std::vector<int> list{1, 3, 3, 5};
    TeskListFunc::RemoveSorted(list, 3);
    EXPECT_EQ(list, (std::vector<int>{1, 3, 5}));
    TeskListFunc::RemoveSorted(list, 1);
    TeskListFunc::RemoveSorted(list, 5);
    EXPECT_EQ(list, (std::vector<int>{3}));
}

TEST(TeskListFunc, RemoveSortedOfAbsentValueLeavesListUnchanged) {
    for (int absent : {0, 2, 4, 6}) {
        std::vector<int> list{1, 3, 5};
        TeskListFunc::RemoveSorted(list, absent);
        EXPECT_EQ(list, (std::vector<int>{1, 3, 5})) << absent;
    }
    std::vector<int> empty;
    TeskListFunc::RemoveSorted(empty, 1);
    EXPECT_TRUE(empty.empty());
}

TEST(TeskListFunc, CustomOrder) {
    std::vector<int> list;
    for (int v : {2, 8, 5}) TeskListFunc::AddSorted(list, v, std::greater<>());
    EXPECT_EQ(list, (std::vector<int>{8, 5, 2}));
    // Removal has to be given the same comparator that built the list, since it relies on that
    // order to find 5.
    TeskListFunc::RemoveSorted(list, 5, std::greater<>());
    EXPECT_EQ(list, (std::vector<int>{8, 2}));
}

}  // namespace
