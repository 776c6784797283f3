// The parse in chunks against the single parse of the same bytes: every
// chunk count from 2 to 8, both ways of reading point lines. Each text is
// also read behind 1 to 5 extra LFs, which change no shape but move every
// cut by a byte at a time. The chunks are parsed on one thread, and the
// unshifted text also on one thread per chunk (starting threads is slow
// under Wine, and the cuts do not depend on them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "import/CChunkedShapeTextParser.h"
#include "import/ImportShapeText.h"
#include "tests/host/core/CFileContentsTestSupport.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

using Shapes = std::vector<ReferenceShape>;

template <size_t N>
std::string Bytes(const char (&s)[N]) {
    return std::string(s, N - 1);
}

CShapeTextParser MakeParser(const uint8_t* leadBytes, ParsePath path) {
    return path == ParsePath::kScalar ? CShapeTextParser(leadBytes, false) : CShapeTextParser(leadBytes);
}

Shapes ParseInChunks(const std::string& text, int chunks, int threads, const uint8_t* leadBytes, ParsePath path) {
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    text.copy(buffer.get(), text.size());
    buffer[text.size()] = '\0';
    CShapeTextParser parser = MakeParser(leadBytes, path);
    CShapeArray shapes;
    CChunkedShapeTextParser(parser).Parse(buffer.get(), text.size(), shapes, chunks, threads);
    return ToReference(shapes);
}

// Stops at the first difference: one text gives many parses.
void ExpectSameAsSingleParse(const std::string& text, const uint8_t* leadBytes = nullptr, int maxShift = 5,
                             bool onThreads = true) {
    for (int shift = 0; shift <= maxShift; ++shift) {
        std::string shifted = std::string(shift, '\n') + text;
        for (ParsePath path : kParsePaths) {
            const Shapes single = ParseText(shifted, leadBytes, path);
            for (int chunks = 2; chunks <= 8; ++chunks) {
                for (int threads : {1, chunks}) {
                    if (threads > 1 && (shift > 0 || !onThreads)) continue;
                    SCOPED_TRACE(std::to_string(chunks) + " chunks on " + std::to_string(threads) + " threads (" +
                                 PathName(path) + "): \"" + Escaped(shifted) + "\"");
                    ASSERT_EQ(ParseInChunks(shifted, chunks, threads, leadBytes, path), single);
                }
            }
        }
    }
}

std::string Points(int count, int seed) {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::to_string(seed + i) + "," + std::to_string(-i) + ",7\n";
    return out;
}

struct TextCase {
    const char* title;
    std::string text;
};

TEST(ChunkedShapeTextParse, MatchesTheSingleParse) {
    const TextCase cases[] = {
        {"CR LF sections", "[wing]\r\n0,0,0\r\n10,5,0\r\n20,0,0\r\n[tail]\r\n0,10,0\r\n0,20,0\r\n"},
        {"runs of LF", "\n\n[a]\n\n\n\n1,2,3\n\n\n\n\n4,5,6\n\n\n[b]\n\n\n\n7,8,9\n\n\n\n"},
        {"a header after every few bytes", "[a]\n1,1,1\n[b]\n2,2,2\n[c]\n[d]\n3,3,3\n[e]\n[f]\n"},
        {"CR only inside lines", "1,2,3\r4,5,6\r\n[x\r]\r\n7,8,9\r\n\r\n\r\n[y]\r"},
        {"points before the first header", Points(6, 10) + "[first]\n4,4,4\n[second]\n5,5,5\n"},
        {"the first header in the last chunks", Points(12, 100) + "[late]\n9,9,9\n"},
        {"no header at all", Points(14, -3)},
        {"one long shape across every chunk", "[long]\r\n" + Points(20, 0) + "[short]\n1,2,3\n"},
        {"empty names", "[\n1,2,3\n[]\n4,5,6\n[\r\n[]\r\n7,8,9\n[]"},
        {"one-byte lines", "1,2,3\nx\n7\n4,5,6\n\r\n[a]\n8\n9,9,9\n5\n[\n,\n1"},
        {"headers only", "[a]\n[b]\n[c]\n"},
        {"no last line end", "[a]\n1,2,3\n[b]\n4,5,6"},
        {"odd point lines", "[n]\n 1 , +2 ,3\n-4,,\n,5\n12\n1,2,3,4\n4294967297,-2147483649,99999999999\n"},
        {"empty", ""},
        {"line ends only", "\n\n\n\n\n\n"},
        {"a NUL inside a point line", Bytes("[a]\n1,2,3\n4,5\0,6\n[b]\n7,8,9\n[c]\n1,1,1\n")},
        {"a NUL at a line start", Bytes("[a]\n1,2,3\n4,5,6\n\0[b]\n7,8,9\n")},
        {"a NUL in the points before any header", Bytes("1,2,3\n4,5,6\n7\0,8,9\n[b]\n7,8,9\n")},
        {"a NUL first", Bytes("\0[a]\n1,2,3\n")},
        {"a NUL in a header", Bytes("[a]\n1,2,3\n[b\0c]\n7,8,9\n[d]\n")},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.title);
        ExpectSameAsSingleParse(c.text);
    }
}

TEST(ChunkedShapeTextParse, DoubleByteCodePage) {
    // Lead bytes before LFs, CRs, brackets and commas, and as the last byte.
    const TextCase cases[] = {
        {"lead bytes at line ends", "[\x81]\n1\x81,2,3\n\x81\n[a\x81]\r\n4,5\x81,6\n\x82\n[\x82\r\n7,8,9\n\x81"},
        {"double-byte names and points", "[\x82\xA0\x82\xA2]\r\n1,2,3\r\n\x81\x43,4,5\r\n[\x81]]\r\n6,7,8\r\n"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.title);
        ExpectSameAsSingleParse(c.text, JapaneseLikeLeadBytes());
    }
}

// Short texts of the bytes that matter to the rules, NULs included.
TEST(ChunkedShapeTextParse, RandomTextsMatchTheSingleParse) {
    static const char kAlphabet[] = "[]\n\n\n\r,,,-+ 0123456789\x81\x82x\0";
    std::mt19937 random(20261222);
    for (int n = 0; n < 400; ++n) {
        std::string text(random() % 90, ' ');
        for (char& c : text) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
        SCOPED_TRACE("text " + std::to_string(n));
        ExpectSameAsSingleParse(text, n % 2 ? JapaneseLikeLeadBytes() : nullptr, 0, n % 10 == 0);
    }
}

TEST(ChunkedShapeTextParse, ChunkCountFollowsTheTextsSize) {
    EXPECT_EQ(CChunkedShapeTextParser::ChunkCountFor(0), 1);
    EXPECT_EQ(CChunkedShapeTextParser::ChunkCountFor((4 << 20) - 1), 1);
    unsigned processors = std::thread::hardware_concurrency();
    int expected = processors > 16 ? 16 : processors < 1 ? 1 : static_cast<int>(processors);
    EXPECT_EQ(CChunkedShapeTextParser::ChunkCountFor(size_t(1) << 30), expected);
    // At least 2 MB a chunk.
    EXPECT_LE(CChunkedShapeTextParser::ChunkCountFor(5 << 20), 2);
}

std::filesystem::path TempDatPath() {
    return std::filesystem::temp_directory_path() /
           ("korvex-chunked-" + std::to_string(std::random_device()()) + ".dat");
}

std::string RandomSections(std::mt19937& random, size_t size, int maxLines) {
    std::string text;
    for (int s = 0; text.size() < size; ++s) {
        text += "[section " + std::to_string(s) + "]\r\n";
        for (int i = random() % maxLines; i > 0; --i)
            text += std::to_string(random() % 900) + "," + std::to_string(random() % 600) + "," +
                    std::to_string(random()) + "\r\n";
    }
    return text;
}

// A mapped file whose pieces are discarded as the parse reports them done,
// as the import does, in spans of 64 KB: a read of a piece after it was
// reported would fault. The pieces cover the text and its NUL once, every
// span is gone before the join, and the result is the single parse's.
TEST(ChunkedShapeTextParse, PiecesGivenBackAsTheyAreParsedLeaveTheSameResult) {
    std::mt19937 random(11);
    struct Case {
        const char* title;
        std::string text;
        int chunks, threads;
    } cases[] = {
        {"sections of every size", Points(500, 1) + RandomSections(random, 1 << 20, 3000), 8, 8},
        {"sections of every size, on one thread", RandomSections(random, 1 << 20, 3000), 5, 1},
        {"one shape across every chunk", "[long]\r\n" + Points(60000, 0), 6, 6},
        {"a NUL halfway", RandomSections(random, 300000, 500) + std::string(1, '\0') +
                              RandomSections(random, 300000, 500), 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::path path = TempDatPath();
        std::ofstream(path, std::ios::binary) << c.text;
        CFile file(path.string().c_str(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
        CFileContents contents(file, CFileContents::kViewGranularity);
        file.Close();
        std::filesystem::remove(path);
        ASSERT_TRUE(contents.IsInSpans());

        std::mutex lock;
        std::vector<std::pair<size_t, size_t>> pieces;
        CShapeTextParser parser(nullptr);
        CChunkedShapeTextParser chunked(parser);
        chunked.ParseChunks(contents.Data(), contents.Length(), c.chunks, c.threads,
                            [&](size_t offset, size_t length) {
                                contents.Discard(offset, length);
                                std::lock_guard<std::mutex> hold(lock);
                                pieces.emplace_back(offset, length);
                            });
        std::sort(pieces.begin(), pieces.end());
        size_t covered = 0;
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece.first, covered);
            covered = piece.first + piece.second;
        }
        EXPECT_EQ(covered, c.text.size() + 1);
        EXPECT_GE(pieces.size(), static_cast<size_t>(c.chunks));
        for (size_t at = 0; at <= c.text.size(); at += CFileContents::kViewGranularity)
            EXPECT_FALSE(IsFileMappedAt(contents.Data() + at)) << "at " << at;

        CShapeArray shapes;
        chunked.JoinInto(shapes);
        EXPECT_TRUE(ToReference(shapes) == ParseText(c.text));
    }
}

// A file large enough for the import to cut it, of sections of every size
// and a headerless start, as the single parse reads it.
TEST(ChunkedShapeTextParse, ImportOfALargeFileMatchesTheSingleParse) {
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::to_string(random()) + ",-" + std::to_string(random() % 1000) + ",1\r\n";
    text += RandomSections(random, 6u << 20, 20000);
    ASSERT_GT(CChunkedShapeTextParser::ChunkCountFor(text.size()), std::thread::hardware_concurrency() > 1 ? 1 : 0);
    std::filesystem::path path = TempDatPath();
    std::ofstream(path, std::ios::binary) << text;
    CShapeArray shapes;
    ImportShapeText(path.string().c_str(), shapes);
    std::filesystem::remove(path);
    EXPECT_TRUE(ToReference(shapes) == ParseText(text, AnsiLeadByteTable()));
}

}  // namespace
