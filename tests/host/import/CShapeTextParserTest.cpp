/*
 * Checks the shape text parser in two ways: short texts with the shapes written out beside them,
 * and longer or random texts whose result must equal that of the naive ReferenceParse. Texts go
 * through ParseText, which takes the bytes, an optional table of lead bytes and the reading path,
 * and gives back names and points that compare with ==. Tables of cases share ExpectCases; tests
 * that need surrounding lines, two code pages or random input loop for themselves. The random
 * engines start from fixed seeds, so a failing text comes back on the next run, and the scoped
 * traces print it escaped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

using Shapes = std::vector<ReferenceShape>;
using P = ReferencePoint;

// A literal with NUL bytes inside, all of it.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's closing NUL, which N - 1 leaves out. The length has to be passed: a
    // std::string made from the pointer alone would end at the first NUL inside.
    return std::string(s, N - 1);
}

struct TextCase {
    const char* title;
    std::string text;
    // One entry per shape in file order, each a name and its points as {x, y, z}. A text without
    // any header still expects one shape, with an empty name.
    Shapes expected;
};

// Every case is read both ways: with SSE2 (where the processor has it) and
// byte by byte.
void ExpectCases(const std::vector<TextCase>& cases, const uint8_t* leadBytes = nullptr) {
    for (const TextCase& c : cases) {
        for (ParsePath path : kParsePaths) {
            SCOPED_TRACE(std::string(c.title) + " (" + PathName(path) + "): \"" + Escaped(c.text) + "\"");
            // EXPECT rather than ASSERT, so that one wrong case does not hide the cases after it.
            EXPECT_EQ(ParseText(c.text, leadBytes, path), c.expected);
        }
    }
}

const std::string kWorkedExample =
    "[wing]\r\n0,0,0\r\n10,5,0\r\n20,0,0\r\n[tail]\r\n0,10,0\r\n0,20,0\r\n";
// Must be kept in step with the text above: the CR LF case and the LF-only case are both held to
// it.
const Shapes kWorkedShapes = {{"wing", {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}}},
                              {"tail", {{0, 10, 0}, {0, 20, 0}}}};

std::string WithoutCR(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// Only LF ends a line. In "1,2,3\r4,5,6\r" the CRs are therefore inside one point line: x is 1, y
// is the 2 after the first comma, and z is the 6 after the last one. In the CR-only header the
// final CR is cut, but "]" is then not the last byte, so it stays in the name along with
// everything behind it.
TEST(ShapeTextSections, WorkedExampleAndLineEnds) {
    ExpectCases({
        {"CR LF file", kWorkedExample, kWorkedShapes},
        {"LF-only file keeps whole names", WithoutCR(kWorkedExample), kWorkedShapes},
        {"no final line end", "[wing]\r\n1,2,3\r\n[tail]\r\n4,5,6", {{"wing", {{1, 2, 3}}}, {"tail", {{4, 5, 6}}}}},
        {"header as the very last line", "[a]\r\n1,2,3\r\n[tail]", {{"a", {{1, 2, 3}}}, {"tail", {}}}},
        {"runs of LF and LFs at both ends", "\n\n[a]\n\n\n1,2,3\n\n4,5,6\n\n\n", {{"a", {{1, 2, 3}, {4, 5, 6}}}}},
        {"CR-only file is one header line", "[wing]\r1,2,3\r4,5,6\r", {{"wing]\r1,2,3\r4,5,6", {}}}},
        {"CR-only file is one point line", "1,2,3\r4,5,6\r", {{"", {{1, 2, 6}}}}},
    });
}

// The parse begins with a nameless shape already open. The first header only names that shape,
// which is why 9,9,9 ends up in "wing"; each later header opens a new one. A line is a header only
// if "[" is its very first byte: " [wing]" has no number to read, gives the point 0,0,0, and
// leaves "tail" to name the shape that holds all three points.
TEST(ShapeTextSections, ShapesFromHeaders) {
    ExpectCases({
        {"empty file", "", {{"", {}}}},
        {"only LFs", "\n\n\n", {{"", {}}}},
        {"only CR LFs", "\r\n\r\n\r\n", {{"", {}}}},
        {"points without header", "1,2,3\r\n4,5,6\r\n", {{"", {{1, 2, 3}, {4, 5, 6}}}}},
        {"points before the first header come first", "9,9,9\r\n[wing]\r\n1,2,3\r\n[tail]\r\n4,5,6\r\n",
         {{"wing", {{9, 9, 9}, {1, 2, 3}}}, {"tail", {{4, 5, 6}}}}},
        {"two headers in a row", "[a]\r\n[b]\r\n1,1,1\r\n", {{"a", {}}, {"b", {{1, 1, 1}}}}},
        {"names need not be unique", "[a]\n1,1,1\n[a]\n2,2,2\n", {{"a", {{1, 1, 1}}}, {"a", {{2, 2, 2}}}}},
        {"many empty sections", "[1]\n[2]\n[3]\n[4]\n", {{"1", {}}, {"2", {}}, {"3", {}}, {"4", {}}}},
        {"blank before [ makes a point", " [wing]\r\n1,2,3\r\n[tail]\r\n4,5,6\r\n",
         {{"tail", {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}}}},
        {"byte-order mark before [ makes a point", "\xEF\xBB\xBF[wing]\r\n1,2,3\r\n",
         {{"", {{0, 0, 0}, {1, 2, 3}}}}},
    });
}

// The name is what follows "[", less one CR at the end and then less one "]" at the end, in that
// order. "[x]\r\r\n" shows it: one CR goes, the other is now last, so the bracket before it is not
// cut and the name is "x]\r". A lone "[" is one byte long and still a header, unlike other
// one-byte lines, which are skipped.
TEST(ShapeTextSections, HeaderNames) {
    ExpectCases({
        {"bracket and CR cut", "[wing]\r\n", {{"wing", {}}}},
        {"bracket cut without CR", "[wing]\n", {{"wing", {}}}},
        {"no closing bracket, CR", "[wing\r\n", {{"wing", {}}}},
        {"no closing bracket, no CR", "[wing", {{"wing", {}}}},
        {"blank after the bracket is kept", "[wing] \r\n", {{"wing] ", {}}}},
        {"inner blanks and brackets are kept", "[ left [wing] ]\r\n", {{" left [wing] ", {}}}},
        {"only one bracket is cut", "[wing]]\r\n", {{"wing]", {}}}},
        {"only one CR is cut", "[x]\r\r\n", {{"x]\r", {}}}},
        {"[ and CR give an empty name", "[\r\n", {{"", {}}}},
        {"[ alone", "[", {{"", {}}}},
        {"[ alone in an LF file", "[\n1,2,3\n", {{"", {{1, 2, 3}}}}},
        {"[] gives an empty name", "[]\r\n", {{"", {}}}},
        {"[]] keeps one bracket", "[]]\n", {{"]", {}}}},
        {"a header may look like a point", "[1,2,3]\r\n", {{"1,2,3", {}}}},
        {"8-bit name bytes are kept", "[\xE9t\xE9]\r\n", {{"\xE9t\xE9", {}}}},
    });
}

// x is read from the line's start, y after the first comma and z after the last. With one comma
// the two are the same, so "5,7" gives y 0 and z 7; with none, the whole line is z. A number is
// blanks, at most one sign, then digits up to the first other byte, and no digits make 0: "0x10"
// is 0 and "- 5" is 0. The length that decides whether a line is skipped counts its CR, so "7\r\n"
// is a point while "7\n" is not.
TEST(ShapeTextPoints, FieldsAtFirstAndLastComma) {
    ExpectCases({
        {"plain", "1,2,3\r\n", {{"", {{1, 2, 3}}}}},
        {"blanks and signs", "12 , -3 , +7\r\n", {{"", {{12, -3, 7}}}}},
        {"TAB, VT, FF and CR before numbers", "\t1,\v2,\f\r3\r\n", {{"", {{1, 2, 3}}}}},
        {"blank after z", "1,2,3 \r\n", {{"", {{1, 2, 3}}}}},
        {"two CRs", "1,2,3\r\r\n", {{"", {{1, 2, 3}}}}},
        {"one comma", "5,7\r\n", {{"", {{5, 0, 7}}}}},
        {"no comma", "42\r\n", {{"", {{0, 0, 42}}}}},
        {"four fields", "1,2,3,4\r\n", {{"", {{1, 2, 4}}}}},
        {"many fields", "1,2,3,4,5,6\n", {{"", {{1, 2, 6}}}}},
        {"empty y", "1,,3\r\n", {{"", {{1, 0, 3}}}}},
        {"trailing comma", "1,2,\r\n", {{"", {{1, 2, 0}}}}},
        {"commas only", ",,\n", {{"", {{0, 0, 0}}}}},
        {"leading comma", ",5\n", {{"", {{0, 0, 5}}}}},
        {"hex and decimal point", "0x10,1.5,7\r\n", {{"", {{0, 1, 7}}}}},
        {"sign then blank", "- 5,+ 6,- 7\r\n", {{"", {{0, 0, 0}}}}},
        {"two signs", "+-1,-+2,--3\r\n", {{"", {{0, 0, 0}}}}},
        {"text after digits", "1 2,3x,4y\r\n", {{"", {{1, 3, 4}}}}},
        {"a comment", "# a comment\r\n", {{"", {{0, 0, 0}}}}},
        {"words with commas", "one, two, three\r\n", {{"", {{0, 0, 0}}}}},
        {"leading zeros", "007,-0008,+0009\n", {{"", {{7, -8, 9}}}}},
        {"one-byte line in an LF file is skipped", "7\n5,6\n", {{"", {{5, 0, 6}}}}},
        {"the same line in a CR LF file is a point", "7\r\n", {{"", {{0, 0, 7}}}}},
        {"lone comma and lone bracket-free bytes skipped", ",\nx\n-\n", {{"", {}}}},
        {"last line without line end", "1,2,3\n4,5,6", {{"", {{1, 2, 3}, {4, 5, 6}}}}},
        {"last line ends with CR only", "1,2,3\n4,5,6\r", {{"", {{1, 2, 3}, {4, 5, 6}}}}},
    });
}

// Values are kept modulo 2^32 and then read as signed, without clamping or an error. 4294967297 is
// 2^32 + 1 and gives 1; 2147483648 is one past the largest value and gives -2147483648. The
// twenty-digit rows wrap more than once, so a reading that saturates or stops at ten digits fails
// here.
TEST(ShapeTextPoints, ThirtyTwoBitWrapAround) {
    ExpectCases({
        {"limits", "2147483647,-2147483648,-2147483647\n", {{"", {{2147483647, INT32_MIN, -2147483647}}}}},
        {"2^31 reads as -2^31", "2147483648,+2147483648,-2147483648\n", {{"", {{INT32_MIN, INT32_MIN, INT32_MIN}}}}},
        {"2^32 + 1 reads as 1", "4294967297,-4294967297,4294967296\n", {{"", {{1, -1, 0}}}}},
        {"2^32 - 1 reads as -1", "4294967295,-4294967295,0\n", {{"", {{-1, 1, 0}}}}},
        {"twenty digits", "12345678901234567890,99999999999999999999,-99999999999999999999\n",
         {{"", {{-350287150, 1661992959, -1661992959}}}}},
        {"long leading zeros", "000000000000000000000000000012,0,0\n", {{"", {{12, 0, 0}}}}},
    });
}

// The SSE2 reading takes a line of up to 31 bytes and its LF, with room
// around it: 16 bytes of text before it and 32 bytes from its start on. Each
// line here stands amid such lines, so that both readings see it; the last
// rows are longer.
TEST(ShapeTextPoints, FieldsOfUpToSixteenDigitsAmidOtherLines) {
    struct Row {
        const char* title;
        std::string line;
        P expected;
    };
    // The expected values are the wrapped ones. For example, 9999999999 less 2 * 4294967296 is
    // 1410065407, and -2147483649 plus 4294967296 is 2147483647.
    const Row rows[] = {
        {"around 2^31", "1,2147483647,2147483648\r\n", {1, INT32_MAX, INT32_MIN}},
        {"2^31 + 1 first", "2147483649,-2,3\r\n", {-INT32_MAX, -2, 3}},
        {"around -2^31", "-2147483648,0,-2147483647\r\n", {INT32_MIN, 0, -INT32_MAX}},
        {"-2^31 - 1", "7,-2147483649,8\n", {7, INT32_MAX, 8}},
        {"around 2^32", "4294967295,4294967296,9\r\n", {-1, 0, 9}},
        {"2^32 + 1", "1,2,4294967297\r\n", {1, 2, 1}},
        {"around -2^32", "-4294967295,-4294967296,0\r\n", {1, 0, 0}},
        {"-2^32 - 1", "0,0,-4294967297\n", {0, 0, -1}},
        {"ten nines wrap", "9999999999,-9999999999,5\n", {1410065407, -1410065407, 5}},
        {"plus sign, ten digits", "+9999999999,+1,+0\r\n", {1410065407, 1, 0}},
        {"leading zeros to ten digits", "0000000001,-0000000000,7\r\n", {1, 0, 7}},
        {"nine and ten digits", "450,123456789,1234567890\r\n", {450, 123456789, 1234567890}},
        {"sixteen digits", "1234567890123456,1,2\r\n", {1015724736, 1, 2}},
        {"sixteen digits, negative", "0,-9999999999999999,0\n", {0, -1874919423, 0}},
        {"seventeen digits", "12345678901234567,1,2\r\n", {1567312775, 1, 2}},
        {"blanks before and after", "  12 ,\t-987654321 , +12\r\n", {12, -987654321, 12}},
        {"VT, FF and CR as blanks", "\r12,\f\v34,\r-56\r\r\n", {12, 34, -56}},
        {"trailing blanks after z", "1,2,1234567890   \r\n", {1, 2, 1234567890}},
        {"trailing text", "1234567890x,5.5,4294967296;\r\n", {1234567890, 5, 0}},
        {"sign then blank", "- 5,+ 6,- 7\r\n", {0, 0, 0}},
        {"two signs", "+-1,--2,-+3\r\n", {0, 0, 0}},
        {"sign inside digits", "1-2,3+4,5-6\r\n", {1, 3, 5}},
        {"blank inside digits", "1 2,3 4,5 6\r\n", {1, 3, 5}},
        {"empty y", "1234567890,,3\r\n", {1234567890, 0, 3}},
        {"signs alone", "-,+,-\r\n", {0, 0, 0}},
        {"four fields", "1,2,3,4294967295\r\n", {1, 2, -1}},
        {"three ten-digit fields", "2147483648,4294967297,-4294967295\r\n", {INT32_MIN, 1, 1}},
        {"blanks past the window", "   1234567890   ,   2   ,   -3   \r\n", {1234567890, 2, -3}},
        {"8 digits amid blanks", " 12345678 , -87654321 ,+1\r\n", {12345678, -87654321, 1}},
        {"9-digit x amid blanks", " 123456789 , 1 , 2\r\n", {123456789, 1, 2}},
        {"16-digit z amid blanks", "1, 2, 1234567890123456\r\n", {1, 2, 1015724736}},
        {"17-digit z amid blanks", "1, 2, -12345678901234567\r\n", {1, 2, -1567312775}},
    };
    // 24 bytes with its CR LF, more than the 16 that have to stand before the line under test.
    const std::string before = "[sixteen bytes before]\r\n";
    // 41 bytes, so the 32 bytes counted from the line's start are there however short the line is.
    // Shortening this text could quietly send the rows down the slower reading on both paths.
    const std::string after = "1,2,3\r\n4,5,6\r\n7,8,9\r\n10,11,12\r\n13,14,15\r\n";
    // The points of the lines above; the two must change together.
    const std::vector<P> afterPoints = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    for (const Row& r : rows) {
        std::string text = before + r.line + after;
        std::vector<P> points = {r.expected};
        points.insert(points.end(), afterPoints.begin(), afterPoints.end());
        for (ParsePath path : kParsePaths) {
            SCOPED_TRACE(std::string(r.title) + " (" + PathName(path) + "): \"" + Escaped(r.line) + "\"");
            Shapes parsed = ParseText(text, nullptr, path);
            EXPECT_EQ(parsed, Shapes({{"sixteen bytes before", points}}));
            // The reference is held to the same rows, so a mistake it shared with the parser would
            // still show against the values written by hand.
            EXPECT_EQ(parsed, ReferenceParse(text, nullptr));
        }
    }
}

// A NUL cuts the line it stands in, and what is left is read as a last line: "4,5\0,6" becomes
// "4,5", which has one comma and so gives 4, 0, 5. The literals are split after "\0" where a digit
// follows, because "\01" would be a single octal escape.
TEST(ShapeTextPoints, NulEndsTheText) {
    ExpectCases({
        {"NUL inside a point line", Bytes("1,2,3\r\n4,5\0,6\r\n[x]\r\n"), {{"", {{1, 2, 3}, {4, 0, 5}}}}},
        {"NUL inside a header", Bytes("[wi\0ng]\r\n1,2,3\r\n"), {{"wi", {}}}},
        {"NUL first", Bytes("\0" "1,2,3\r\n"), {{"", {}}}},
        {"NUL after a line end", Bytes("1,2,3\n\0" "4,5,6\n"), {{"", {{1, 2, 3}}}}},
    });
}

// Parse tells where reading stopped: at the first NUL, wherever it stands
// among lines that the blocks, the masks or the bytes read.
TEST(ShapeTextPoints, ParseReturnsTheNulThatEndedIt) {
    // The run is 852 bytes long, so the cuts below all fall inside it. 333 and 701 lie within a
    // number, while 500 lies exactly at the start of a line (258 bytes up to the first six-digit
    // x, then 11 lines of 22), so the NUL there stands where a line would begin, with a header
    // right behind it that must not be read.
    std::string run;
    for (int i = 0; i < 40; ++i) run += std::to_string(i * 7919) + ",-" + std::to_string(i) + ",123456789\r\n";
    const std::string texts[] = {
        "",
        Bytes("1,2,3\r\n4,5\0,6\r\n[x]\r\n"),
        Bytes("[wi\0ng]\r\n1,2,3\r\n"),
        Bytes("\0" "1,2,3\r\n"),
        run,
        run + std::string(1, '\0') + run,
        run.substr(0, 333) + std::string(1, '\0') + run,
        run.substr(0, 500) + std::string(1, '\0') + "[a]\n" + run,
        "x\n" + run.substr(0, 701) + std::string(1, '\0') + run,
    };
    for (const std::string& text : texts) {
        size_t nul = text.find('\0');
        // Without a NUL of its own the text is read to its end, and the length comes back; for the
        // empty text that is 0.
        size_t expected = nul == std::string::npos ? text.size() : nul;
        for (ParsePath path : kParsePaths) {
            SCOPED_TRACE(std::string(PathName(path)) + ": \"" + Escaped(text) + "\"");
            CShapeArray shapes;
            EXPECT_EQ(ParseInto(text, shapes, nullptr, path), expected);
        }
    }
}

// A byte in the lead table takes the next byte with it, so a comma there separates nothing.
// "\x81,5,6,7" has commas before 5, 6 and 7 when read by single bytes, giving 0, 5, 7; with the
// table the first one is swallowed, y starts after the next comma, and the result is 0, 6, 7.
TEST(ShapeTextDoubleByte, SecondByteIsNeverAComma) {
    const uint8_t* lead = JapaneseLikeLeadBytes();
    struct Row {
        const char* title;
        std::string line;
        // The point the same line gives without a lead byte table and with one.
        P singleByte, doubleByte;
    };
    const Row rows[] = {
        {"comma after a lead byte is swallowed", "\x81,5,6,7\r\n", {0, 5, 7}, {0, 6, 7}},
        {"last comma after a lead byte", "1,2\x81,\r\n", {1, 2, 0}, {1, 0, 2}},
        {"only comma after a lead byte", "12\x9F,34\n", {12, 0, 34}, {0, 0, 12}},
        {"lead byte takes the CR", "1,2,3\x81\r\n", {1, 2, 3}, {1, 2, 3}},
        {"lead byte last in the text", "5,6\xE0", {5, 0, 6}, {5, 0, 6}},
        {"double-byte text between fields", "1\x82\xA0,2\x82\xA0,3\r\n", {1, 2, 3}, {1, 2, 3}},
        {"0xA0 is no lead byte", "\xA0,1,2\n", {0, 1, 2}, {0, 1, 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.title) + ": \"" + Escaped(r.line) + "\"");
        EXPECT_EQ(ParseText(r.line), Shapes({{"", {r.singleByte}}}));
        EXPECT_EQ(ParseText(r.line, lead), Shapes({{"", {r.doubleByte}}}));
    }
}

TEST(ShapeTextDoubleByte, HeaderEndsAreCharacters) {
    const uint8_t* lead = JapaneseLikeLeadBytes();
    // 0x81 0x5D is one character whose second byte looks like "]"; 0x81 0x0D
    // one whose second byte looks like CR.
    EXPECT_EQ(ParseText("[ab\x81]\r\n", lead), Shapes({{"ab\x81]", {}}}));
    // Without the table the bracket is a character of its own and is cut, leaving the 0x81 as the
    // name's last byte.
    EXPECT_EQ(ParseText("[ab\x81]\r\n"), Shapes({{"ab\x81", {}}}));
    // Only the second bracket stands alone; the first belongs to the 0x81 before it and stays.
    EXPECT_EQ(ParseText("[ab\x81]]\n", lead), Shapes({{"ab\x81]", {}}}));
    // The CR is the second half of a character and so is kept in the name, yet the LF behind it
    // still ends the line.
    EXPECT_EQ(ParseText("[\x81\r\n", lead), Shapes({{"\x81\r", {}}}));
    // The two 0x81 bytes pair up, so the bracket is free and is cut. Looking only at the byte
    // before the bracket would take it for a second half: characters have to be counted from the
    // start of the name.
    EXPECT_EQ(ParseText("[\x81\x81]\r\n", lead), Shapes({{"\x81\x81", {}}}));
}

TEST(ShapeTextDoubleByte, LeadBytesAmongDigitsAndSigns) {
    // A table that marks '5' and '-' as lead bytes: the common line form can
    // no longer be read byte by byte.
    uint8_t table[256] = {};
    // Lead bytes matter to the search for commas, not to the reading of digits. In "15,2,3" the 5
    // takes the first comma, so the only one left is the one before 3: x still reads as 15, y is 0
    // and z is 3.
    table['5'] = table['-'] = 1;
    ExpectCases({
        {"digit takes the comma", "15,2,3\r\n", {{"", {{15, 0, 3}}}}},
        {"sign takes the comma", "1,-,7\n", {{"", {{1, 0, 0}}}}},
        {"plain lines still read", "1,2,3\n4,6,7\n", {{"", {{1, 2, 3}, {4, 6, 7}}}}},
    }, table);
}

// Random texts, biased towards the bytes that the parser looks for, read by
// the parser and by the naive reference.
std::string RandomText(std::mt19937& random, size_t length) {
    // Pieces listed more than once, such as the comma and the LF, come up more often. The NUL is
    // built with a count because the literal "\0" would convert to an empty string. Lone lead
    // bytes are in the list so that they meet whatever piece happens to follow.
    static const std::string kPieces[] = {
        "0", "1", "7", "9", "12", "-", "+", ",", ",", ",", " ", "\t", "\r", "\n", "\n", "\r\n",
        "[", "]", "x", "\x81", "\xE0", "\x82\xA0", std::string(1, '\0'), "2147483648",
        "4294967297", "123456789012", "00000000", "\xEF\xBB\xBF",
    };
    // Both ends of the distribution are included, hence the - 1.
    std::uniform_int_distribution<size_t> pick(0, sizeof kPieces / sizeof kPieces[0] - 1);
    std::string text;
    // The length is a lower bound: the last piece or line may run past it, and a length of 0 gives
    // an empty text.
    while (text.size() < length) {
        if (random() % 4 == 0) {
            // Whole lines keep the common form in the mix, which single pieces would seldom spell
            // out. The random shift of y spreads its values from a full 32 bits down to 0 or -1.
            text += std::to_string(static_cast<int32_t>(random())) + "," +
                    std::to_string(static_cast<int32_t>(random()) >> (random() % 32)) + "," +
                    std::to_string(random() % 1000) + (random() % 2 ? "\r\n" : "\n");
        } else {
            text += kPieces[pick(random)];
        }
    }
    return text;
}

TEST(ShapeTextReferenceComparison, RandomTextsAgree) {
    std::mt19937 random(20261222);
    for (int i = 0; i < 3000; ++i) {
        std::string text = RandomText(random, random() % 300);
        for (ParsePath path : kParsePaths) {
            SCOPED_TRACE(std::string(PathName(path)) + ", text \"" + Escaped(text) + "\"");
            // ASSERT ends the test at the first text that differs, instead of printing thousands
            // of traces.
            ASSERT_EQ(ParseText(text, nullptr, path), ReferenceParse(text, nullptr));
            ASSERT_EQ(ParseText(text, JapaneseLikeLeadBytes(), path),
                      ReferenceParse(text, JapaneseLikeLeadBytes()));
        }
    }
}

// Point lines of the usual form and near it: fields of 0 to 18 digits
// (mostly 9 and 10) with blanks, signs, stray bytes and the values around
// 2^31 and 2^32.
std::string RandomField(std::mt19937& random) {
    // The empty entries are repeated to make plain fields more common. The moduli below are these
    // arrays' lengths written out (8, 7 and 8) and have to follow any change to them.
    static const char* const kBlanks[] = {"", "", "", " ", "  ", "\t", "\r", "\v\f"};
    static const char* const kSigns[] = {"", "", "", "-", "+", "--", "- "};
    static const char* const kEdges[] = {"2147483647", "2147483648", "4294967295", "4294967296", "4294967297",
                                         "9999999999", "0000000000", "1000000000"};
    std::string field = kBlanks[random() % 8];
    field += kSigns[random() % 7];
    if (random() % 4 == 0) {
        field += kEdges[random() % 8];
    } else {
        // Two fields in three get 9 or 10 digits, the lengths around which 32 bits run out:
        // 2147483648 has ten. The others get 0 to 18, so empty fields and long ones occur too.
        int digits = random() % 3 ? 9 + static_cast<int>(random() % 2) : static_cast<int>(random() % 19);
        for (int d = 0; d < digits; ++d) field += static_cast<char>('0' + random() % 10);
    }
    field += kBlanks[random() % 8];
    if (random() % 16 == 0) field += "x.;"[random() % 3];
    return field;
}

TEST(ShapeTextReferenceComparison, NumberFieldsAgreeBothWays) {
    std::mt19937 random(31);
    for (int i = 0; i < 300; ++i) {
        std::string text = "[numbers " + std::to_string(i) + "]\r\n";
        for (int line = 0; line < 40; ++line) {
            // Seven lines in eight have the usual three fields; the rest have 1 to 5, which puts
            // the first and last comma in other places.
            int fields = random() % 8 ? 3 : 1 + static_cast<int>(random() % 5);
            // No field can hold an LF or a bracket, so the header above stays the only one and
            // each text is a single shape.
            for (int f = 0; f < fields; ++f) text += (f ? "," : "") + RandomField(random);
            text += random() % 3 ? "\r\n" : "\n";
        }
        SCOPED_TRACE("text \"" + Escaped(text) + "\"");
        Shapes expected = ReferenceParse(text, nullptr);
        ASSERT_EQ(ParseText(text, nullptr, ParsePath::kSse2), expected);
        ASSERT_EQ(ParseText(text, nullptr, ParsePath::kScalar), expected);
    }
}

TEST(ShapeTextReferenceComparison, LargeSectionsAgree) {
    // Enough points that shapes grow many times and sections reuse the
    // previous size, shorter and longer ones mixed.
    std::mt19937 random(7);
    std::string text;
    for (int section = 0; section < 40; ++section) {
        text += "[s" + std::to_string(section) + "]\r\n";
        // Every fifth section has 5000 points and the others 0 to 699, so a long shape is followed
        // by much shorter ones, some perhaps empty.
        int count = section % 5 == 0 ? 5000 : static_cast<int>(random() % 700);
        for (int i = 0; i < count; ++i)
            text += std::to_string(i) + "," + std::to_string(static_cast<int32_t>(random())) + "," +
                    std::to_string(i % 360) + "\r\n";
    }
    for (ParsePath path : kParsePaths) EXPECT_EQ(ParseText(text, nullptr, path), ReferenceParse(text, nullptr));
}

// Plain point lines of random lengths, as a recorded file has them: the
// lines around a case fall at every place of the blocks that the fast
// reading takes at once.
std::string RandomPlainLines(std::mt19937& random, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        // Half of the z values are any unsigned 32-bit number, up to ten digits, and those above
        // 2147483647 wrap to negative ones; the other half have at most three digits.
        std::string z = std::to_string(random() % 2 ? random() : random() % 1000);
        lines += std::to_string(random() % 900) + "," + (random() % 4 ? "" : "-") + std::to_string(random() % 600) +
                 "," + z + (random() % 3 ? "\r\n" : "\n");
    }
    return lines;
}

// Each line amid such lines, at many places in the blocks, and as the last
// line of the text (with and without its line end): the point it gives, and
// the whole text as the reference reads it.
TEST(ShapeTextPoints, LinesAtEveryPlaceOfABlock) {
    struct Row {
        const char* title;
        std::string line;
        P expected;
    };
    // 72 digits whose value is 12: the leading zeros add length without changing the number.
    const std::string longX = std::string(70, '0') + "12";
    // Rows come in pairs around a change of length, such as z with 14 and 15 digits. The expected
    // values wrap as elsewhere: 12345678901234 less 2874 * 4294967296 is 1942892530.
    const Row rows[] = {
        {"plain", "1,2,3\r\n", {1, 2, 3}},
        {"the shortest", ",,\n", {0, 0, 0}},
        {"minus signs alone", "-,-,-\n", {0, 0, 0}},
        {"minus signs", "-12,-0,-4294967297\r\n", {-12, 0, -1}},
        {"7 digits each", "1234567,-7654321,5\r\n", {1234567, -7654321, 5}},
        {"8-digit x", "12345678,1,2\r\n", {12345678, 1, 2}},
        {"8-digit y", "1,-87654321,2\n", {1, -87654321, 2}},
        {"14-digit z", "7,8,12345678901234\n", {7, 8, 1942892530}},
        {"15-digit z", "7,8,-123456789012345\r\n", {7, 8, 2045911175}},
        {"20-digit z", "7,8,12345678901234567890\r\n", {7, 8, -350287150}},
        {"empty z before CR", "1,2,\r\n", {1, 2, 0}},
        {"minus sign alone before CR", "1,2,-\r\n", {1, 2, 0}},
        {"empty x and y", ",,5\r\n", {0, 0, 5}},
        {"text after z", "1,2,3x\n", {1, 2, 3}},
        {"two CRs", "1,2,3\r\r\n", {1, 2, 3}},
        {"minus sign after z", "1,2,3-\n", {1, 2, 3}},
        {"minus sign inside x", "1-2,3,4\n", {1, 3, 4}},
        {"blank before y", "1, 2,3\r\n", {1, 2, 3}},
        {"plus sign before z", "1,2,+3\r\n", {1, 2, 3}},
        {"one comma", "1,2\n", {1, 0, 2}},
        {"three commas", "1,2,3,4\n", {1, 2, 4}},
        {"longer than a block", longX + ",3,4\r\n", {12, 3, 4}},
        {"blanks longer than a block", "5," + std::string(70, ' ') + "6,7\n", {5, 6, 7}},
        {"NUL before the LF", Bytes("1,2,3\0\n"), {1, 2, 3}},
    };
    std::mt19937 random(64);
    for (const Row& r : rows) {
        // Each row gets 0 to 11 lines before it, eight times over, with new random lengths every
        // time. At every third place (32 of 96) the line is the text's last, and at every sixth
        // (16) it also loses its line end.
        for (int place = 0; place < 96; ++place) {
            std::string before = "[s]\r\n" + RandomPlainLines(random, place % 12);
            std::string after = RandomPlainLines(random, 1 + static_cast<int>(random() % 8));
            bool last = place % 3 == 0;
            bool withoutLineEnd = last && place % 2 == 0;
            std::string line = r.line;
            // Takes off the LF and all CRs before it, so "1,2,3\r\r\n" becomes "1,2,3". Every row
            // has a comma or another byte to stop at, so the search always finds something.
            if (withoutLineEnd) line.erase(line.find_last_not_of("\r\n") + 1);
            std::string text = before + line + (last ? "" : after);
            SCOPED_TRACE(std::string(r.title) + ", text \"" + Escaped(text) + "\"");
            Shapes expected = ReferenceParse(text, nullptr);
            ASSERT_EQ(expected.size(), 1u);
            // The lines before the row all give a point, so their count is the index of the row's
            // own. Element 0 exists even with no lines before it, since the header alone makes a
            // shape.
            size_t index = ReferenceParse(before, nullptr)[0].points.size();
            // In a text with a NUL only the agreement with the reference is checked, not the row's
            // own point.
            if (text.find('\0') == std::string::npos) {
                // Has to stop the test when it fails, as the next line indexes the points.
                ASSERT_GT(expected[0].points.size(), index);
                EXPECT_EQ(expected[0].points[index], r.expected);
            }
            for (ParsePath path : kParsePaths) ASSERT_EQ(ParseText(text, nullptr, path), expected) << PathName(path);
        }
    }
}

TEST(ShapeTextParser, ReplacesWhatTheArrayHeld) {
    CShapeArray shapes;
    // Three shapes beforehand against one in the text: a parse that appended, or that only
    // overwrote the first, would leave too many.
    shapes.SetSize(3);
    shapes.ElementAt(0).m_name = "old";
    shapes.ElementAt(1).m_visible = false;
    const char text[] = "[new]\n1,2,3\n";
    // An array, not a pointer, so that sizeof gives the text's size; the - 1 keeps the closing NUL
    // out of the length while it still stands right behind the text.
    CShapeTextParser(nullptr).Parse(text, sizeof text - 1, shapes);
    EXPECT_EQ(ToReference(shapes), Shapes({{"new", {{1, 2, 3}}}}));
}

}  // namespace
