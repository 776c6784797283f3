#include "framework/logic/SortedInsertion.h"

#include <algorithm>

namespace {

// Counts over positions 0..n-1 with prefix sums and a search for the k-th
// counted position, each in O(log n).
class CountTree {
public:
    explicit CountTree(int n) : m_tree(n + 1, 0) {}

    // Every position counted once, built in O(n).
    static CountTree AllOnes(int n) {
        CountTree t(n);
        for (int i = 1; i <= n; ++i) {
            t.m_tree[i] += 1;
            int parent = i + (i & -i);
            if (parent <= n) t.m_tree[parent] += t.m_tree[i];
        }
        return t;
    }

    void Add(int pos, int delta) {
        for (int i = pos + 1; i < (int)m_tree.size(); i += i & -i)
            m_tree[i] += delta;
    }
    // The sum over positions [0, pos).
    int Prefix(int pos) const {
        int sum = 0;
        for (int i = pos; i > 0; i -= i & -i) sum += m_tree[i];
        return sum;
    }
    // The position of the k-th count (k from 1).
    int FindKth(int k) const {
        int pos = 0;
        int step = 1;
        while (step * 2 < (int)m_tree.size()) step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < (int)m_tree.size() && m_tree[pos + step] < k) {
                pos += step;
                k -= m_tree[pos];
            }
        }
        return pos;
    }

private:
    std::vector<int> m_tree;
};

// The list's search over `count` items, of which those at [equalFrom,
// equalFrom + equalCount) compare equal to the new item, those before it
// lower and those after it higher. Returns where the new item goes.
int SearchedPosition(int count, int equalFrom, int equalCount) {
    int min = 0, max = count - 1;
    while (min <= max) {
        int index = (min + max) / 2;
        if (index < equalFrom)
            min = index + 1;
        else if (index >= equalFrom + equalCount)
            max = index - 1;
        else
            return index;
    }
    return min;
}

}  // namespace

std::vector<int> SortedInsertionOrder(const std::vector<int>& ranks) {
    const int n = (int)ranks.size();
    if (n == 0) return {};
    const int rankCount = *std::max_element(ranks.begin(), ranks.end()) + 1;
    std::vector<int> runLength(rankCount, 0);
    for (int rank : ranks) ++runLength[rank];
    std::vector<int> rangeStart(rankCount, 0);
    for (int r = 1; r < rankCount; ++r)
        rangeStart[r] = rangeStart[r - 1] + runLength[r - 1];
    const bool anyRun =
        std::any_of(runLength.begin(), runLength.end(), [](int m) { return m > 1; });

    // Forward: each item's offset inside the run of its equals at the moment
    // it was added (an item without equals has offset 0).
    std::vector<int> offsetInRun(n, 0);
    if (anyRun) {
        std::vector<int> held(rankCount, 0);
        CountTree lowerCounts(rankCount);
        for (int i = 0; i < n; ++i) {
            const int rank = ranks[i];
            if (runLength[rank] > 1) {
                const int runStart = lowerCounts.Prefix(rank);
                offsetInRun[i] =
                    SearchedPosition(i, runStart, held[rank]) - runStart;
            }
            ++held[rank];
            lowerCounts.Add(rank, 1);
        }
    }

    // The members of each run in the order they were added.
    std::vector<int> members(n);
    {
        std::vector<int> next(rangeStart);
        for (int i = 0; i < n; ++i) members[next[ranks[i]]++] = i;
    }

    // Backward, run by run: the last member added keeps its offset in the
    // final run; take it out and the run is as it was before. Each member
    // takes the free slot of its run at its offset.
    std::vector<int> order(n);
    for (int r = 0; r < rankCount; ++r) {
        const int start = rangeStart[r], length = runLength[r];
        if (length == 1) {
            order[start] = members[start];
            continue;
        }
        CountTree freeSlots = CountTree::AllOnes(length);
        for (int j = length - 1; j >= 0; --j) {
            const int i = members[start + j];
            const int slot = freeSlots.FindKth(offsetInRun[i] + 1);
            order[start + slot] = i;
            freeSlots.Add(slot, -1);
        }
    }
    return order;
}
