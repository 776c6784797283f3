// A file's whole contents, mapped where it can be and read where it can't,
// on real files in the temporary folder: the host build's POSIX calls, and
// the same tests under Wine with the Win32 calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "framework/core/CFileException.h"
#include "tests/host/core/CFileContentsTestSupport.h"

namespace {

constexpr size_t kPage = 4096;  // x86's page, on Linux and Windows

class TempFile {
public:
    TempFile() {
#ifdef _WIN32
        char folder[MAX_PATH], name[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "kvx", 0, name);
        m_path = name;
#else
        char pattern[] = "/tmp/korvex-contents-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        m_path = pattern;
#endif
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }
    void Write(const std::string& bytes) const {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Read() const {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_path;
};

// Bytes of every value, NULs and line ends among them.
std::string Bytes(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(CFileContents, EveryLengthGivesTheBytesAndANulAndLeavesTheFileAlone) {
    struct Case {
        size_t length;
        bool mapped;  // a page-sized file has no room for the NUL: it is read
    } cases[] = {{0, false},         {1, true},         {kPage - 1, true}, {kPage, false},
                 {kPage + 1, true}, {2 * kPage, false}, {3 * kPage + 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("a file of " + std::to_string(c.length) + " bytes");
        TempFile temp;
        const std::string bytes = Bytes(c.length);
        temp.Write(bytes);
        CFile file(temp.Path(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
        CFileContents contents(file);
        file.Close();  // the contents outlive the handle
        ASSERT_EQ(contents.Length(), c.length);
        EXPECT_EQ(contents.IsMapped(), c.mapped);
        EXPECT_EQ(contents.IsInSpans(), c.mapped);
        EXPECT_EQ(std::string(contents.Data(), contents.Length()), bytes);
        EXPECT_EQ(contents.Data()[c.length], '\0');
        // The reader may write over every byte: the file keeps its own.
        for (size_t i = 0; i <= c.length; ++i) contents.Data()[i] = '\n';
        EXPECT_EQ(temp.Read(), bytes);
        contents.Release();
        EXPECT_EQ(contents.Data(), nullptr);
        EXPECT_EQ(contents.Length(), 0u);
        EXPECT_EQ(temp.Read(), bytes);
    }
}

constexpr size_t kSpan = CFileContents::kViewGranularity;

// Maps a file in spans of kSpan.
class SpannedFile {
public:
    explicit SpannedFile(size_t length) : m_bytes(Bytes(length)) {
        m_temp.Write(m_bytes);
        CFile file(m_temp.Path(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
        m_contents.reset(new CFileContents(file, kSpan));
    }
    CFileContents& Contents() { return *m_contents; }
    // Whether the span's pages are gone; if not, that they still hold the file's bytes.
    bool SpanIsGone(size_t span) {
        const char* start = m_contents->Data() + span * kSpan;
        if (!IsFileMappedAt(start)) return true;
        size_t length = std::min(kSpan, m_bytes.size() - span * kSpan);
        EXPECT_EQ(std::string(start, length), m_bytes.substr(span * kSpan, length)) << "span " << span;
        if (span * kSpan + kSpan > m_bytes.size()) {
            EXPECT_EQ(start[length], '\0');
        }
        return false;
    }

private:
    TempFile m_temp;
    std::string m_bytes;
    std::unique_ptr<CFileContents> m_contents;
};

// Four spans, the last of 100 bytes and the NUL: pieces discarded as a
// reader would, in any order and mostly not at a span's ends. A span goes
// with the last of its bytes, and not before; the rest still reads.
TEST(CFileContents, ASpanGoesBackOnceAllOfItsBytesAreDiscarded) {
    struct Piece {
        size_t offset, length;
    };
    const size_t length = 3 * kSpan + 100;
    struct Case {
        const char* title;
        std::vector<Piece> pieces;
        std::vector<bool> gone;  // by span
    } cases[] = {
        {"nothing", {}, {false, false, false, false}},
        {"one whole span", {{kSpan, kSpan}}, {false, true, false, false}},
        {"a span but its last byte", {{kSpan, kSpan - 1}}, {false, false, false, false}},
        {"a span but its first byte", {{kSpan + 1, kSpan - 1}}, {false, false, false, false}},
        {"pieces across the span ends, last first",
         {{2 * kSpan - 7, 3000}, {kSpan + 10, kSpan - 17}, {0, kSpan + 10}},
         {true, true, false, false}},
        {"every byte one at a time in span 2",
         [] {
             std::vector<Piece> bytes;
             for (size_t i = 0; i < kSpan; ++i) bytes.push_back({2 * kSpan + i, 1});
             return bytes;
         }(),
         {false, false, true, false}},
        {"all the text but not the NUL", {{0, length}}, {true, true, true, false}},
        {"all the text and the NUL", {{0, length / 2}, {length / 2, length - length / 2 + 1}}, {true, true, true, true}},
        {"a length past the NUL is cut there", {{3 * kSpan, SIZE_MAX}}, {false, false, false, true}},
        {"an offset past the NUL is nothing", {{length + 1, 10}, {SIZE_MAX, 1}}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SpannedFile file(length);
        ASSERT_TRUE(file.Contents().IsInSpans());
        for (const Piece& piece : c.pieces) file.Contents().Discard(piece.offset, piece.length);
        for (size_t span = 0; span < c.gone.size(); ++span) EXPECT_EQ(file.SpanIsGone(span), c.gone[span]) << span;
        file.Contents().Release();
        for (size_t span = 0; span < c.gone.size(); ++span) EXPECT_TRUE(file.SpanIsGone(span)) << span;
    }
}

// Threads each discarding pieces of their own, interleaved with the
// others', give back every span between them.
TEST(CFileContents, ThreadsDiscardingTheirOwnPiecesGiveBackEverySpan) {
    const size_t length = 16 * kSpan + 100, piece = 1000;
    const int threadCount = 4;
    SpannedFile file(length);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            for (size_t at = t * piece; at <= length; at += threadCount * piece) file.Contents().Discard(at, piece);
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t span = 0; span <= length / kSpan; ++span) EXPECT_TRUE(file.SpanIsGone(span)) << span;
}

// Contents read into memory (no room for the NUL in the file's last page)
// keep all of their bytes until released.
TEST(CFileContents, ContentsReadIntoMemoryKeepTheirBytesWhenDiscarded) {
    TempFile temp;
    const std::string bytes = Bytes(4 * kPage);
    temp.Write(bytes);
    CFile file(temp.Path(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
    CFileContents contents(file, kSpan);
    ASSERT_FALSE(contents.IsMapped());
    EXPECT_FALSE(contents.IsInSpans());
    contents.Discard(0, bytes.size() + 1);
    EXPECT_EQ(std::string(contents.Data(), contents.Length()), bytes);
    EXPECT_EQ(contents.Data()[bytes.size()], '\0');
}

// A handle that may not read can't be mapped either: the error is the one
// the read itself raises (the system's own cause for it).
TEST(CFileContents, FileOpenOnlyForWritingRaisesTheReadError) {
    TempFile temp;
    temp.Write(Bytes(kPage + 10));
    CFile file(temp.Path(), CFile::modeWrite | CFile::modeNoTruncate | CFile::modeCreate |
                                CFile::shareExclusive);
    int readCause = CFileException::none;
    char byte;
    try {
        file.Read(&byte, 1);
    } catch (CFileException& e) {
        readCause = e.m_cause;
    }
    ASSERT_NE(readCause, CFileException::none);
    try {
        CFileContents contents(file);
        FAIL() << "no error";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, readCause);
        EXPECT_EQ(e.m_strFileName, CString(temp.Path()));
    }
}

}  // namespace
