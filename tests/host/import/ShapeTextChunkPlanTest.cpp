/*
 * Checks how a shape text is cut into chunks, and the byte scans for headers, line ends and point
 * lines. The first three tests compare the returned chunk starts with offsets worked out by hand,
 * including where a header is preferred to the nearest line end. The last two run the scans over
 * many ranges of a few texts, with SSE2 and without, against plain loops. Offsets count from the
 * start of the whole text, even when a scan covers only part of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ShapeTextChunkPlan.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

using Starts = std::vector<size_t>;

// One call of the plan and its result. expected holds the offset where each chunk starts: the
// first is 0 even for an empty text, and a list shorter than chunkCount means that fewer chunks
// were made.
struct PlanCase {
    const char* title;
    std::string text;
    int chunkCount;
    Starts expected;
};

std::string Repeated(const std::string& s, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += s;
    return out;
}

TEST(ShapeTextChunkPlan, CutsJustAfterLineEnds) {
    const std::string lines = Repeated("1,2,3\n", 8);   // 48 bytes, LFs at 5, 11, ..., 47
    // For 48 bytes in four chunks the split points are 12, 24 and 36; the next LFs are at 17, 29
    // and 41, so the cuts are 18, 30 and 42. No start is repeated, even where several split points
    // lead to the same LF. In the last case the even split points all lie before 47, yet 53 is a
    // start too: the search goes on from the previous cut.
    const PlanCase cases[] = {
        {"one chunk", lines, 1, {0}},
        {"no chunk asked for", lines, 0, {0}},
        {"empty text", "", 4, {0}},
        {"after the LF that follows each even split point", lines, 4, {0, 18, 30, 42}},
        {"split points at line starts: the last chunk empty", lines, 8, {0, 12, 18, 24, 30, 36, 42, 48}},
        {"an even split point on an LF cuts right after it", "abcdef\nghijk\n", 2, {0, 7}},
        {"inside a run of LFs", "ab\n\n\n\n\n\ncd", 2, {0, 6}},
        {"no LF after the split point: fewer chunks", "[a]\n1,2,3,4,5,6,7,8,9,10", 4, {0}},
        {"more chunks than lines", "x\ny\nz\n", 8, {0, 2, 4, 6}},
        {"a long line passes the next split points", "1,2,3\n" + std::string(40, '7') + "\n1,2,3\n", 6,
         {0, 47, 53}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": \"" + Escaped(c.text) + "\"");
        EXPECT_EQ(PlanShapeTextChunks(c.text.c_str(), c.text.size(), c.chunkCount), c.expected);
    }
}

TEST(ShapeTextChunkPlan, PrefersAHeaderNearTheSplitPoint) {
    // 80 bytes in two chunks: the split point at 40, and a header line is
    // taken where it starts less than 40 / 8 + 1 = 6 bytes past it.
    const std::string before = Repeated("1,2,3\n", 6);   // 36 bytes
    // Padding keeps each text at 80 bytes, so the split point stays at 40, where each text has an
    // LF; the plain cut is therefore 41. Headers at 43 and 45 are 3 and 5 bytes past the split
    // point and are taken, while one at 46 is 6 past it and is not. A header at 36 does not pull
    // the cut back.
    const PlanCase cases[] = {
        {"header after the second LF", before + "1234\n1\n[b]\n" + std::string(33, '\n'), 2, {0, 43}},
        {"header just within reach", before + "1234\n123\n[b]\n" + std::string(31, '\n'), 2, {0, 45}},
        {"header just out of reach", before + "1234\n1234\n[b]\n" + std::string(30, '\n'), 2, {0, 41}},
        {"header before the split point", before + "[b]\n" + std::string(40, '\n'), 2, {0, 41}},
        {"a bracket inside a line", before + "1234\n1,[3\n" + std::string(34, '\n'), 2, {0, 41}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": \"" + Escaped(c.text) + "\"");
        ASSERT_EQ(c.text.size(), 80u);
        EXPECT_EQ(PlanShapeTextChunks(c.text.c_str(), c.text.size(), c.chunkCount), c.expected);
    }
}

TEST(ShapeTextChunkPlan, HeaderReachGivenByTheCaller) {
    // The split point at 40, an LF; the header starts 12 bytes past it.
    const std::string text = Repeated("1,2,3\n", 6) + "1234\n1234567890\n[b]\n" + std::string(24, '\n');
    ASSERT_EQ(text.size(), 80u);
    EXPECT_EQ(PlanShapeTextChunks(text.c_str(), text.size(), 2), Starts({0, 41}));
    // The reach is exclusive: 12 misses a header 12 bytes past the split point and 13 takes it. A
    // reach of 1000 goes far beyond the 80 bytes and must change nothing more.
    EXPECT_EQ(PlanShapeTextChunks(text.c_str(), text.size(), 2, 12), Starts({0, 41}));
    EXPECT_EQ(PlanShapeTextChunks(text.c_str(), text.size(), 2, 13), Starts({0, 52}));
    EXPECT_EQ(PlanShapeTextChunks(text.c_str(), text.size(), 2, 1000), Starts({0, 52}));
    EXPECT_EQ(PlanShapeTextChunks(text.c_str(), text.size(), 2, 0), Starts({0, 41}));
}

// The scans against a byte-by-byte reading of their rules, on both paths, at
// every start and end around the 16- and 64-byte steps of the SSE2 scans.
TEST(ShapeTextChunkPlan, ScansFindHeadersAndCountLineEndsAtEveryOffset) {
    const std::string texts[] = {
        "[a]\n1,2,3\n[b]\n",
        Repeated("1,2,3\r\n", 30) + "[x]\n" + Repeated("\n", 70) + "4,[5,6\n[y\n",
        "1,2[\n" + std::string(100, '[') + "\n\n[z]",
        std::string(200, '\n') + "[",
        std::string(130, 'x'),
    };
    for (const std::string& text : texts) {
        for (size_t from = 0; from <= text.size(); ++from) {
            // Ranges under 70 bytes grow byte by byte, so each remainder around a 64-byte step is
            // met. A step of 9 is taken only with at least 70 bytes left, so the end of the text
            // is never jumped over.
            for (size_t to = from; to <= text.size(); to += (to - from < 70 || text.size() - to < 70) ? 1 : 9) {
                size_t header = to, lineEnds = 0;
                // Going backwards leaves the lowest match in header, or to if there is none. The
                // byte before from is looked at as well: a '[' at from is a header only after an
                // LF or at the start of the text.
                for (size_t i = to; i-- > from;)
                    if (text[i] == '[' && (i == 0 || text[i - 1] == '\n')) header = i;
                for (size_t i = from; i < to; ++i) lineEnds += text[i] == '\n';
                for (bool sse2 : {false, true}) {
                    SCOPED_TRACE("\"" + Escaped(text) + "\" [" + std::to_string(from) + ", " + std::to_string(to) +
                                 (sse2 ? "), SSE2" : "), bytes"));
                    ASSERT_EQ(FirstHeaderLine(text.c_str(), from, to, sse2), header);
                    ASSERT_EQ(CountLineEnds(text.c_str(), from, to, sse2), lineEnds);
                }
            }
        }
    }
}

// The count of point lines against its rules read byte by byte, on both
// paths, at every start and end: blank lines in LF and CR LF, one-byte
// lines, headers, and NULs, after which nothing counts.
TEST(ShapeTextChunkPlan, CountsPointLinesUpToTheFirstNulAtEveryOffset) {
    const std::string texts[] = {
        Repeated("1,2,3\n\n", 12) + Repeated("\r\n", 20) + "7\n[h]\n12\n" + Repeated("\n", 40) + "x",
        Repeated("4,5,6\r\n\r\n", 9) + std::string(1, '\0') + Repeated("1,1,1\n", 12),
        Repeated("\n", 33) + "ab" + std::string(1, '\0') + "\n" + Repeated("9,9\n", 20),
        Repeated("[s]\n1\n22\n", 15) + std::string(1, '\0'),
    };
    for (const std::string& text : texts) {
        for (size_t from = 0; from <= text.size(); ++from) {
            for (size_t to = from; to <= text.size(); to += (to - from < 70 || text.size() - to < 70) ? 1 : 7) {
                size_t end = text.find('\0', from);
                // Without a NUL, find gives npos, which is not below to, so the range keeps its
                // own end.
                end = end < to ? end : to;
                size_t points = 0;
                // Starting at from + 1 leaves out a line that begins exactly at from, even if an
                // LF comes before it.
                for (size_t i = from + 1; i < end; ++i) {
                    bool lineStart = text[i - 1] == '\n' && text[i] != '\n' && text[i] != '[';
                    // Drops one-byte lines such as "7" and the CR of a blank CR LF line. The
                    // second byte may lie at to or later, so a line starting on the last byte of
                    // the range is still judged by what follows it.
                    bool twoBytes = i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\0';
                    points += lineStart && twoBytes;
                }
                for (bool sse2 : {false, true}) {
                    SCOPED_TRACE("\"" + Escaped(text) + "\" [" + std::to_string(from) + ", " + std::to_string(to) +
                                 (sse2 ? "), SSE2" : "), bytes"));
                    PointLineCount count = CountPointLines(text.c_str(), from, to, sse2);
                    ASSERT_EQ(count.points, points);
                    ASSERT_EQ(count.end, end);
                }
            }
        }
    }
}

}  // namespace
