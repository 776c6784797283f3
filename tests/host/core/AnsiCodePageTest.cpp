// The host's single-byte stand-in for the ANSI code page.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/AnsiCodePage.h"

namespace {

TEST(AnsiCodePageTest, FallbackConvertsLatin1AndReplacesTheRest) {
    struct Case {
        std::vector<uint16_t> chars;
        CString expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{'k', 'v', 'x'}, "kvx"},
        {{0x00E9, 0x00FF}, "\xE9\xFF"},
        {{0x20AC}, "?"},
        {{0xD83D, 0xDE00, 'a'}, "?a"},   // a surrogate pair is one character
        {{0xDE00, 'a'}, "?a"},           // a lone low surrogate
        {{'a', 0x0000, 'b'}, CString("a\0b", 3)},
    };
    // An empty vector's data() may be null, so the first case also covers a null pointer with size
    // 0.
    for (const Case& c : cases) EXPECT_EQ(AnsiFromUtf16(c.chars.data(), c.chars.size()), c.expected);
}

TEST(AnsiCodePageTest, LeadBytesCanBeOverriddenForTests) {
    EXPECT_FALSE(AnsiIsDoubleByte());
    EXPECT_FALSE(AnsiIsLeadByte(0x81));
    uint8_t table[256] = {};
    // The marked range starts at 0x81 and ends at 0x9F, so 0x80 tests the first value just outside
    // it.
    for (int b = 0x81; b <= 0x9F; ++b) table[b] = 1;
    AnsiOverrideLeadBytesForTesting(table);
    EXPECT_TRUE(AnsiIsDoubleByte());
    EXPECT_TRUE(AnsiIsLeadByte(0x81));
    EXPECT_FALSE(AnsiIsLeadByte(0x80));
    EXPECT_NE(AnsiLeadByteTable()[0x9F], 0);
    // The override is shared state that outlives a test body. Passing null puts the default back,
    // without which later tests in the same process would still see lead bytes.
    AnsiOverrideLeadBytesForTesting(nullptr);
    EXPECT_FALSE(AnsiIsDoubleByte());
}

}  // namespace
