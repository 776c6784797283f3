// Where a sorted list leaves items that are added to it one after the
// other, each placed by a binary search over the items already there: the
// search halves [min, max] at (min + max) / 2, and stops at the first item
// that compares equal, taking the new item in before it; with no equal item
// the new one goes where the search ended. That is how the system's sorted
// list box places a string, so a run of equal names ends up in an order that
// depends on the whole sequence of insertions, not only on the names.
//
// SortedInsertionOrder computes that final order without moving any item:
// O(n log n) in time, O(n) in memory.
#pragma once

#include <vector>

// ranks[i] is the class of the i-th item added: items of equal rank compare
// equal, a lower rank sorts first. Ranks must be >= 0. Returns the indices
// of the items in the order the list holds them at the end, first first.
std::vector<int> SortedInsertionOrder(const std::vector<int>& ranks);
