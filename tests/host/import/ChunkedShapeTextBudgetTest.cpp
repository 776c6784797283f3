// A parse in chunks with no more memory than the single parse of the same
// text needs (and a little for its threads): texts of 4 MB and more whose lines
// are mostly not points (blank lines, double spacing, everything after a
// NUL), one giant section, many tiny ones. Each must give what the single
// parse gives, never run out of memory. A binary of its own, because it
// replaces the global operator new to count and cap the live bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/core/CMemoryException.h"
#include "import/CChunkedShapeTextParser.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {
// Live bytes of operator new, each block counted with a header that holds
// its size, their peak, and the cap above which an allocation fails.
std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakBytes{0};
std::atomic<size_t> g_capBytes{SIZE_MAX};
std::atomic<size_t> g_failOnceFrom{SIZE_MAX};   // the next allocation of this size or more fails
const size_t kHeader = 16;

void NotePeak(size_t live) {
    size_t peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    size_t size = n + kHeader;
    size_t live = g_liveBytes.fetch_add(size) + size;
    size_t failFrom = g_failOnceFrom.load();
    bool failOnce = n >= failFrom && g_failOnceFrom.compare_exchange_strong(failFrom, SIZE_MAX);
    void* block = live <= g_capBytes.load() && !failOnce ? std::malloc(size) : nullptr;
    if (!block) {
        g_liveBytes.fetch_sub(size);
        throw std::bad_alloc();
    }
    NotePeak(live);
    *static_cast<size_t*>(block) = size;
    return static_cast<char*>(block) + kHeader;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    g_liveBytes.fetch_sub(*reinterpret_cast<size_t*>(block));
    std::free(block);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

using Shapes = std::vector<ReferenceShape>;

// The text with its NUL, in memory of its own outside the count, as a
// mapped file is.
struct TextCopy {
    explicit TextCopy(const std::string& text) : bytes(static_cast<char*>(std::malloc(text.size() + 1))) {
        text.copy(bytes, text.size());
        bytes[text.size()] = '\0';
    }
    ~TextCopy() { std::free(bytes); }
    char* bytes;
};

// The most live bytes that parse() added to those before it.
template <typename Parse>
size_t PeakOf(Parse parse) {
    size_t before = g_liveBytes.load();
    g_peakBytes = before;
    parse();
    return g_peakBytes.load() - before;
}

std::string Repeated(const std::string& s, size_t count) {
    std::string out;
    out.reserve(s.size() * count);
    for (size_t i = 0; i < count; ++i) out += s;
    return out;
}

std::string Point(size_t i) { return std::to_string(i) + "," + std::to_string(i % 900) + ",-" + std::to_string(i % 7); }

// count point lines, each followed by between.
std::string Points(size_t count, const std::string& between) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += Point(i) + "\r\n" + between;
    return out;
}

std::string Sections(size_t sections, size_t pointsPerSection, const std::string& between) {
    std::string out;
    for (size_t s = 0; s < sections; ++s)
        out += "[section " + std::to_string(s) + "]\r\n" + between + Points(pointsPerSection, between);
    return out;
}

struct BudgetCase {
    const char* title;
    std::string text;
};

std::vector<BudgetCase> Cases() {
    const size_t kMB = 1 << 20;
    const std::string nul(1, '\0');
    std::vector<BudgetCase> cases;
    cases.push_back({"blank-line-heavy: a header, a point and 42,000 LFs a section",
                     Repeated("[s]\r\n1,2,3\r\n" + std::string(42000, '\n'), 100)});
    cases.push_back({"blank lines of CR LF between sections", Sections(40, 100, "") + Repeated("\r\n", 2 * kMB) +
                                                                 Sections(40, 100, "")});
    cases.push_back({"double-spaced: a blank line after every line", Sections(100, 3000, "\r\n")});
    cases.push_back({"one-byte lines between the points", Sections(50, 6000, "7\n-\n")});
    cases.push_back({"an early NUL, then sections of LFs",
                     "[first]\r\n1,2,3\r\n" + nul + Repeated("[b]\n" + std::string(1000, '\n'), 4200)});
    cases.push_back({"an early NUL, then tiny sections of points",
                     "[first]\r\n1,2,3\r\n" + nul + Repeated("[t]\n4,5,6\n", 500000)});
    cases.push_back({"a NUL halfway through a section of points",
                     "[half]\r\n" + Points(200000, "") + nul + Points(200000, "")});
    cases.push_back({"one giant section", Sections(1, 400000, "")});
    cases.push_back({"many tiny sections", Repeated("[t]\n1,2,3\n", 500000)});
    return cases;
}

// Beyond what the single parse needs: the plan, the pieces' records and the
// threads, whatever the text.
const size_t kPieceRecords = 64 << 10;

TEST(ChunkedShapeTextBudget, FitsWhereverTheSingleParseFits) {
    CShapeTextParser parser(nullptr);
    for (const BudgetCase& c : Cases()) {
        SCOPED_TRACE(c.title);
        EXPECT_GE(c.text.size(), 4u << 20);
        Shapes expected;
        size_t singlePeak = PeakOf([&] {
            TextCopy text(c.text);
            CShapeArray shapes;
            parser.Parse(text.bytes, c.text.size(), shapes);
            expected = ToReference(shapes);
        });
        for (int chunks : {CChunkedShapeTextParser::ChunkCountFor(c.text.size()), 8, 16}) {
            SCOPED_TRACE(std::to_string(chunks) + " chunks");
            TextCopy text(c.text);
            CShapeArray shapes;
            size_t budget = singlePeak + kPieceRecords;
            g_capBytes = g_liveBytes.load() + budget;
            // Pieces given back show that the text was parsed in chunks, not
            // by the fallback to one piece, which fits wherever the single
            // parse does.
            std::atomic<int> piecesGivenBack{0};
            try {
                CChunkedShapeTextParser chunked(parser);
                chunked.ParseChunks(text.bytes, c.text.size(), chunks, chunks,
                                    [&](size_t, size_t) { ++piecesGivenBack; });
                chunked.JoinInto(shapes);
            } catch (const CMemoryException&) {
                ADD_FAILURE() << "ran out of " << budget << " bytes; the single parse needs " << singlePeak;
            }
            g_capBytes = SIZE_MAX;
            EXPECT_GT(piecesGivenBack.load(), 0) << "parsed in one piece: a reservation did not fit";
            EXPECT_TRUE(ToReference(shapes) == expected);
        }
    }
}

// When the storage reserved for a piece is more than memory holds, the text
// is parsed in one piece: nothing of it was given back, and the result is
// the single parse's.
TEST(ChunkedShapeTextBudget, AFailedReservationFallsBackToTheSingleParse) {
    const std::string text = Sections(6, 100000, "");
    CShapeTextParser parser(nullptr);
    CShapeArray single;
    {
        TextCopy copy(text);
        parser.Parse(copy.bytes, text.size(), single);
    }
    TextCopy copy(text);
    CChunkedShapeTextParser chunked(parser);
    std::atomic<int> piecesGivenBack{0};
    g_failOnceFrom = 1 << 20;   // a section's points; the plan and the records are smaller
    chunked.ParseChunks(copy.bytes, text.size(), 8, 8, [&](size_t, size_t) { ++piecesGivenBack; });
    EXPECT_EQ(g_failOnceFrom.exchange(SIZE_MAX), SIZE_MAX) << "no reservation failed";
    EXPECT_EQ(piecesGivenBack.load(), 0);
    CShapeArray shapes;
    chunked.JoinInto(shapes);
    EXPECT_TRUE(ToReference(shapes) == ToReference(single));
}

}  // namespace
