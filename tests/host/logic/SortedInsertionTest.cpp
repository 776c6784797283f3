/*
 * Checks that SortedInsertionOrder predicts the order a list ends up in when items are inserted
 * one at a time by binary search. Ties make this more than a stable sort, since an equal item goes
 * wherever the search happens to meet its twin. InsertOneByOne performs the real insertions and
 * serves as the reference, first against orders written by hand and then for random ranks.
 */
#include "framework/logic/SortedInsertion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The list itself: a binary search over the items already there, then the
// insertion that moves every item after it.
std::vector<int> InsertOneByOne(const std::vector<int>& ranks) {
    // Holds item numbers, not ranks; ranks[list[index]] leads back to the value compared.
    std::vector<int> list;
    for (int i = 0; i < (int)ranks.size(); ++i) {
        int min = 0, max = (int)list.size() - 1, at = -1;
        while (min <= max) {
            // Rounding down decides the order of ties. With four equal items the list is 2, 1, 0
            // when item 3 arrives; the search looks at position 1 first, stops there and gives 2,
            // 3, 1, 0.
            int index = (min + max) / 2;
            int held = ranks[list[index]];
            if (held == ranks[i]) {
                at = index;
                break;
            }
            if (held > ranks[i])
                max = index - 1;
            else
                min = index + 1;
        }
        // With no equal item found, min is the first position whose rank is greater, or the end of
        // the list.
        if (at < 0) at = min;
        list.insert(list.begin() + at, i);
    }
    return list;
}

std::vector<int> Random(uint32_t seed, int n, int classes) {
    std::vector<int> ranks(n);
    for (int& r : ranks) {
        seed = seed * 1664525u + 1013904223u;
        r = int((seed >> 8) % uint32_t(classes));
    }
    return ranks;
}

}  // namespace

TEST(SortedInsertion, RunsOfEqualItemsTakeTheOrderTheSearchGivesThem) {
    struct Row {
        const char* what;
        std::vector<int> ranks;
        std::vector<int> order;
    };
    const Row rows[] = {
        {"nothing", {}, {}},
        {"one", {7}, {0}},
        {"ascending", {0, 1, 2}, {0, 1, 2}},
        {"descending", {2, 1, 0}, {2, 1, 0}},
        {"three equal: each new one found first", {0, 0, 0}, {2, 1, 0}},
        // twin, other, twin: the second twin is found at position 1.
        {"a twin around another name", {1, 0, 1}, {1, 2, 0}},
        {"four equal: the fourth found in the middle", {3, 3, 3, 3}, {2, 3, 1, 0}},
        {"five equal", {0, 0, 0, 0, 0}, {2, 4, 3, 1, 0}},
        {"equal after lower ones", {0, 0, 1, 1, 1}, {1, 0, 4, 3, 2}},
        {"gaps in the ranks", {10, 0, 10, 5}, {1, 3, 2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SortedInsertionOrder(row.ranks), row.order);
        EXPECT_EQ(InsertOneByOne(row.ranks), row.order);
    }
}

TEST(SortedInsertion, MatchesInsertingOneByOneForManyLengthsAndClassCounts) {
    for (int n : {2, 3, 7, 16, 17, 100, 1000, 4096, 20000}) {
        // One class makes all items equal, while a million classes leave few ties even among 20000
        // items.
        for (int classes : {1, 2, 3, 10, 1000000}) {
            for (uint32_t seed : {1u, 99u}) {
                SCOPED_TRACE("n " + std::to_string(n) + ", classes " +
                             std::to_string(classes) + ", seed " +
                             std::to_string(seed));
                std::vector<int> ranks = Random(seed, n, classes);
                ASSERT_EQ(SortedInsertionOrder(ranks), InsertOneByOne(ranks));
            }
        }
    }
}
