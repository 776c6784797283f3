/*
 * Checks the string class as a counted run of bytes: NULs are ordinary content, and the length,
 * not the first NUL, decides where a string ends. The tests go from storing and comparing through
 * cutting, searching and editing to formatting and direct access to the buffer. Out-of-range
 * positions and counts are expected to be clamped or to find nothing, not to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/CString.h"

namespace {

// Copies by length, so NULs inside the string survive into the comparison.
std::string Bytes(const CString& s) { return std::string(s.GetString(), s.GetLength()); }

TEST(CStringTest, LengthCountsEveryByteIncludingNul) {
    const char raw[] = {'a', '\0', 'b', '\0'};
    CString s(raw, 4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetString()[4], '\0') << "always terminated after the last byte";
    CString copy = s;
    copy += s;
    EXPECT_EQ(Bytes(copy), std::string(raw, 4) + std::string(raw, 4));
    // The doubled string has a 'b' at 2 and at 6; starting at 3 passes over the first.
    EXPECT_EQ(copy.Find('b', 3), 6);
    EXPECT_EQ(s.Mid(1, 2).GetLength(), 2);
    CString appended;
    appended.AppendChars(raw, 4);
    EXPECT_EQ(appended, s);
    EXPECT_EQ(CString('\0', 3).GetLength(), 3);
}

TEST(CStringTest, ComparisonsLookAtTheWholeLength) {
    struct Case {
        CString a, b;
        int sign;
    };
    // When one string begins the other, the longer is greater, even if its extra byte is a NUL.
    // 0xE9 is 233 unsigned, above 'a' at 97, but would be negative as a signed char.
    const Case cases[] = {
        {CString("a\0b", 3), CString("a\0c", 3), -1},
        {CString("a\0", 2), CString("a"), 1},
        {CString("abc"), CString("abc"), 0},
        {CString("abc"), CString("abd"), -1},
        {CString(""), CString("a"), -1},
        {CString("\xE9"), CString("a"), 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bytes(c.a) + " vs " + Bytes(c.b));
        int r = c.a.Compare(c.b);
        // Compare promises only a sign, so the result is reduced to -1, 0 or 1 first.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(c.a == c.b, c.sign == 0);
        EXPECT_EQ(c.a != c.b, c.sign != 0);
        EXPECT_EQ(c.a < c.b, c.sign < 0);
    }
    EXPECT_TRUE(CString("Abc") == "Abc");
    EXPECT_TRUE("Abc" == CString("Abc"));
    EXPECT_EQ(CString("HeLLo").CompareNoCase("hello"), 0);
    // By plain bytes 'a' (97) comes after 'B' (66); the result is negative only if case is
    // ignored.
    EXPECT_LT(CString("apple").CompareNoCase("BANANA"), 0);
}

TEST(CStringTest, SubstringsClampTheirArguments) {
    const CString s("korvex");
    struct Case {
        CString got;
        const char* expected;
    };
    // Counts are cut to what is there and negative ones give nothing. A negative start becomes 0
    // without shortening the count, so Mid(-3, 2) is "ko".
    const Case cases[] = {
        {s.Left(3), "kor"},     {s.Left(0), ""},        {s.Left(-2), ""},    {s.Left(99), "korvex"},
        {s.Right(2), "ex"},     {s.Right(99), "korvex"}, {s.Right(-1), ""},  {s.Mid(2), "rvex"},
        {s.Mid(2, 2), "rv"},    {s.Mid(5, 9), "x"},     {s.Mid(6), ""},      {s.Mid(9, 2), ""},
        {s.Mid(-3, 2), "ko"},   {s.Mid(1, -1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(CStringTest, FindAndReverseFind) {
    // The commas are at 1, 3 and 4, and the length is 6. A negative start searches from 0, and a
    // start at the length finds nothing.
    const CString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    EXPECT_EQ(s.Find(',', 2), 3);
    EXPECT_EQ(s.Find(',', 6), -1);
    EXPECT_EQ(s.Find(',', -4), 1);
    EXPECT_EQ(s.Find(",,"), 3);
    EXPECT_EQ(s.Find(",,", 4), -1);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.ReverseFind(','), 4);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CStringTest, EditingOperations) {
    CString s("one two one");
    EXPECT_EQ(s.Replace("one", "three"), 2);
    EXPECT_EQ(s, "three two three");
    EXPECT_EQ(s.Replace('t', 'T'), 3);
    EXPECT_EQ(s, "Three Two Three");
    // An empty pattern matches nowhere, and the text stays as it was.
    EXPECT_EQ(s.Replace("", "x"), 0);
    // The pattern ends in a space, so the last "Three" is not a match.
    EXPECT_EQ(s.Replace("Three ", ""), 1);
    EXPECT_EQ(s, "Two Three");
    s.MakeUpper();
    EXPECT_EQ(s, "TWO THREE");
    s.MakeLower();
    EXPECT_EQ(s, "two three");
    s.Insert(0, '[');
    // An index past the end appends.
    s.Insert(99, "]");
    EXPECT_EQ(s, "[two three]");
    s.Delete(1, 4);
    EXPECT_EQ(s, "[three]");
    s.SetAt(0, '(');
    EXPECT_EQ(s.GetAt(0), '(');
    EXPECT_EQ(s[6], ']');
}

TEST(CStringTest, Trimming) {
    CString s(" \t\r\nname \r\n");
    CString left = s;
    left.TrimLeft();
    EXPECT_EQ(left, "name \r\n");
    CString right = s;
    right.TrimRight();
    EXPECT_EQ(right, " \t\r\nname");
    s.Trim();
    EXPECT_EQ(s, "name");
    CString dots("..a.b..");
    dots.TrimLeft('.');
    EXPECT_EQ(dots, "a.b..");
    // The argument is a set of characters, not a suffix: from "a.b.." the two dots, the 'b' and
    // the next dot all go.
    dots.TrimRight(".b");
    EXPECT_EQ(dots, "a");
    CString all("xxxx");
    all.TrimRight('x');
    EXPECT_TRUE(all.IsEmpty());
}

TEST(CStringTest, FormatWritesShortAndLongResults) {
    CString s;
    s.Format("%d-%s-%c", -42, "x", 'y');
    EXPECT_EQ(s, "-42-x-y");
    // Long enough to show that the result isn't held to a small fixed buffer: 5000 and the two
    // brackets make 5002.
    std::string longText(5000, 'q');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_EQ(Bytes(s), "<" + longText + ">");
}

TEST(CStringTest, GetBufferAndReleaseBuffer) {
    CString s("ab");
    char* p = s.GetBuffer(10);
    strcpy(p, "hello");
    // Without an argument the length is found again from the NUL that strcpy wrote.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    p = s.GetBufferSetLength(3);
    p[2] = 'L';
    // Given a length, the string ends there without a search for a NUL.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "heL");
    p = s.GetBuffer();
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, "h");
}

TEST(CStringTest, ConcatenationAndAssignment) {
    CString a("ab");
    EXPECT_EQ(a + "cd", "abcd");
    EXPECT_EQ("xy" + a, "xyab");
    EXPECT_EQ(a + 'c', "abc");
    EXPECT_EQ('c' + a, "cab");
    EXPECT_EQ(a + a, "abab");
    a = 'z';
    EXPECT_EQ(a, "z");
    // The cast picks the pointer overload; a null pointer assigns an empty string.
    a = static_cast<const char*>(nullptr);
    EXPECT_TRUE(a.IsEmpty());
    a = "text";
    a.Empty();
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_STREQ(static_cast<const char*>(a), "");
}

}  // namespace
