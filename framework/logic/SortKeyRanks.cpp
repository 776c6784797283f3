/*
 * Ranks keys by sorting small entries that point at them, then numbering the sorted run and
 * writing each number back at the key's original index. Entries reads the keys once to skip their
 * common prefix and pack the next eight bytes into a number, so that Compare seldom has to read
 * the key bytes.
 */
#include "framework/logic/SortKeyRanks.h"

#include <algorithm>
#include <cstring>

namespace {

// A key to be sorted: its first eight bytes past the prefix that all keys
// share, as a number, decide most comparisons without the key itself.
struct KeyEntry {
    uint64_t head;
    // Points into the caller's PackedStrings, which must outlive the entry.
    const uint8_t* key;
    size_t length;
    int index;
};

size_t SharedPrefix(const PackedStrings<uint8_t>& keys) {
    if (keys.Count() == 0) return 0;
    size_t shared = keys.Length(0);
    const uint8_t* first = keys.At(0);
    for (size_t i = 1; i < keys.Count() && shared > 0; ++i) {
        const uint8_t* other = keys.At(i);
        size_t n = std::min(shared, keys.Length(i));
        size_t same = 0;
        while (same < n && first[same] == other[same]) ++same;
        shared = same;
    }
    return shared;
}

std::vector<KeyEntry> Entries(const PackedStrings<uint8_t>& keys) {
    const size_t skip = SharedPrefix(keys);
    std::vector<KeyEntry> entries(keys.Count());
    for (size_t i = 0; i < keys.Count(); ++i) {
        KeyEntry& e = entries[i];
        e.key = keys.At(i);
        e.length = keys.Length(i);
        e.index = (int)i;
        e.head = 0;
        // The earliest byte lands highest, so comparing heads as numbers follows byte order; a key
        // that ends early is padded with zeros.
        for (size_t j = 0; j < 8; ++j)
            e.head = e.head << 8 | (skip + j < e.length ? e.key[skip + j] : 0);
    }
    return entries;
}

int Compare(const KeyEntry& a, const KeyEntry& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    // Equal heads don't prove equal keys: "A" and "A\0" both pad to zero, and the length has to
    // decide.
    int c = std::memcmp(a.key, b.key, std::min(a.length, b.length));
    if (c != 0) return c;
    return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

}  // namespace

std::vector<int> SortKeyRanks(const PackedStrings<uint8_t>& keys) {
    std::vector<KeyEntry> entries = Entries(keys);
    std::sort(entries.begin(), entries.end(),
              [](const KeyEntry& a, const KeyEntry& b) { return Compare(a, b) < 0; });
    std::vector<int> ranks(entries.size(), 0);
    int rank = 0;
    // The first sorted entry keeps the 0 that ranks was filled with. Sorted keys a, a, b get 0, 0,
    // 1.
    for (size_t i = 1; i < entries.size(); ++i) {
        if (Compare(entries[i - 1], entries[i]) != 0) ++rank;
        ranks[entries[i].index] = rank;
    }
    return ranks;
}
