/*
 * Tests the ranking of byte strings: equal keys share a rank, and ranks count up from 0 without
 * gaps in unsigned byte order. Pack turns ordinary strings into the packed form SortKeyRanks
 * takes, while Reference works out the same ranks by plain sorting. The table checks both against
 * ranks written by hand, and the random test then relies on Reference alone.
 */
#include "framework/logic/SortKeyRanks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

PackedStrings<uint8_t> Pack(const std::vector<std::string>& keys) {
    PackedStrings<uint8_t> packed;
    // Keys are added in order, because rank i in the result belongs to key i. The size is passed
    // along so that zero bytes inside a key survive.
    for (const std::string& k : keys)
        packed.Add(reinterpret_cast<const uint8_t*>(k.data()), k.size());
    return packed;
}

// The same ranks the slow way: sort the distinct keys as unsigned bytes.
std::vector<int> Reference(const std::vector<std::string>& keys) {
    auto less = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return (uint8_t)x < (uint8_t)y; });
    };
    std::vector<std::string> distinct(keys);
    std::sort(distinct.begin(), distinct.end(), less);
    // unique removes only neighbouring duplicates, so the sort has to come first.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<int> ranks;
    // Each key is present in distinct, so the position found is its rank: b, a, b, c leave a, b, c
    // and give 1, 0, 1, 2.
    for (const std::string& k : keys)
        ranks.push_back(int(std::lower_bound(distinct.begin(), distinct.end(), k, less) -
                            distinct.begin()));
    return ranks;
}

}  // namespace

TEST(SortKeyRanks, EqualKeysShareADenseRankInByteOrder) {
    using std::string;
    struct Row {
        const char* what;
        std::vector<string> keys;
        std::vector<int> ranks;
    };
    const Row rows[] = {
        {"none", {}, {}},
        {"one", {"x"}, {0}},
        {"order and duplicates", {"b", "a", "b", "c"}, {1, 0, 1, 2}},
        {"a start sorts before the longer key", {"ab", "a", "abc", ""}, {2, 1, 3, 0}},
        {"bytes above 0x7F sort high", {"\x80", "\x7F", "\xFF"}, {1, 0, 2}},
        {"zero bytes inside keys",
         {string("a\0b", 3), string("a\0", 2), "a", string("a\0a", 3)},
         {3, 1, 0, 2}},
        {"a shared prefix longer than eight bytes",
         {"0123456789abcdefZ", "0123456789abcdefA", "0123456789abcdef",
          "0123456789abcdefA"},
         {2, 1, 0, 1}},
        {"differences beyond the first eight bytes after the prefix",
         {"pp0000000001", "pp0000000000", "pp00000000009", "pp0000000001"},
         {2, 0, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SortKeyRanks(Pack(row.keys)), row.ranks);
        EXPECT_EQ(Reference(row.keys), row.ranks);
    }
}

TEST(SortKeyRanks, MatchesSortingTheKeysForRandomKeys) {
    // Two letters and length 1 allow just three different keys, so nearly all 3000 are duplicates;
    // 256 letters bring in bytes above 0x7F.
    for (int alphabet : {2, 3, 256}) {
        for (int maxLength : {1, 4, 20}) {
            SCOPED_TRACE("alphabet " + std::to_string(alphabet) + ", length " +
                         std::to_string(maxLength));
            uint32_t seed = 77;
            // The low bits of such a generator repeat after short periods, so the shift drops
            // them.
            auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
            std::vector<std::string> keys;
            for (int i = 0; i < 3000; ++i) {
                std::string k = "shared-prefix-";
                int n = int(next() % uint32_t(maxLength + 1));
                for (int c = 0; c < n; ++c) k += char(next() % uint32_t(alphabet));
                keys.push_back(k);
            }
            ASSERT_EQ(SortKeyRanks(Pack(keys)), Reference(keys));
        }
    }
}
