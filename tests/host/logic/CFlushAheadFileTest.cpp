// A file flushed ahead while it is written: on a real temporary folder, with
// a step small enough that the worker flushes many times while the writes go
// on. Whatever the writes, the file holds exactly what was written; a file
// that allows no second handle is written as plainly; a write that fails
// stops everything cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/core/CArchive.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"
#include "framework/core/CMemFile.h"
#include "framework/logic/CFlushAheadFile.h"
#include "framework/logic/CMarkedFile.h"

namespace {

const uint64_t kSmallStep = 64 * 1024;

class CFlushAheadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korvex-flushahead-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    static std::vector<uint8_t> Read(const std::string& path) {
        CFile in(path.c_str(), CFile::modeRead);
        std::vector<uint8_t> bytes(static_cast<size_t>(in.GetLength()));
        if (!bytes.empty()) in.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    std::string m_dir;
};

std::vector<uint8_t> Piece(size_t n, size_t salt) {
    std::vector<uint8_t> piece(n);
    for (size_t i = 0; i < n; ++i) piece[i] = static_cast<uint8_t>((salt + i) * 31 + (i >> 8));
    return piece;
}

// Write patterns around the step: below it, exactly at it, one block far
// larger, many small writes, and a second run of writes after a Flush
// (the worker starts again). Written through the mark as a save does, too.
TEST_F(CFlushAheadFileTest, HoldsExactlyWhatWasWritten) {
    struct Row {
        const char* what;
        std::vector<size_t> pieces;  // 0: a Flush between the writes
        bool marked;
    } rows[] = {
        {"less than a step", {1000, 2000}, false},
        {"exactly one step", {kSmallStep}, false},
        {"one block of many steps", {40 * kSmallStep + 5}, false},
        {"many small writes", std::vector<size_t>(3000, 777), false},
        {"writes, a flush, more writes", {5 * kSmallStep, 0, 3 * kSmallStep + 1, 17}, false},
        {"a save's file, marked until the end", {3, 9 * kSmallStep, 4096, 12}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = Path("doc.kvx");
        std::vector<uint8_t> written;
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyRead);
            if (row.marked) file.Write(CMarkedFile::kMark, CMarkedFile::kMarkLength);
            file.SeekToBegin();
            CFlushAheadFile ahead(&file, kSmallStep);
            CMarkedFile marked(&ahead);
            CFile* out = row.marked ? static_cast<CFile*>(&marked) : &ahead;
            for (size_t n : row.pieces) {
                if (n == 0) {
                    ahead.Flush();
                    continue;
                }
                std::vector<uint8_t> piece = Piece(n, written.size());
                out->Write(piece.data(), static_cast<UINT>(n));
                written.insert(written.end(), piece.begin(), piece.end());
            }
            ahead.Flush();
            if (row.marked) {
                EXPECT_TRUE(CMarkedFile::IsMarked(Read(path).data(), CMarkedFile::kMarkLength));
                marked.Unmark();
                file.Flush();
            }
            ahead.Close();
            EXPECT_FALSE(file.IsOpen());
        }
        EXPECT_EQ(Read(path), written);
    }
}

// A memory file has no path to open a second handle on: written plainly.
TEST_F(CFlushAheadFileTest, WithoutASecondHandleTheFileIsWrittenPlainly) {
    CMemFile memory;
    CFlushAheadFile ahead(&memory, kSmallStep);
    CArchive ar(&ahead, CArchive::store);
    std::vector<uint8_t> block = Piece(20 * kSmallStep, 1);
    ar << static_cast<int32_t>(1);
    ar.Write(block.data(), static_cast<UINT>(block.size()));
    ar.Write(block.data(), static_cast<UINT>(block.size()));
    ar.Close();
    ahead.Flush();
    EXPECT_EQ(memory.GetLength(), 4 + 2 * block.size());
}

// A disk that fills up while the worker is flushing: the error reaches the
// writer, and the file can be abandoned and removed at once.
class CFullDiskFile : public CFile {
public:
    explicit CFullDiskFile(UINT room) : m_room(room) {}
    void Write(const void* lpBuf, UINT nCount) override {
        if (nCount > m_room)
            AfxThrowFileException(CFileException::diskFull, -1, GetFilePath());
        m_room -= nCount;
        CFile::Write(lpBuf, nCount);
    }

private:
    UINT m_room;
};

TEST_F(CFlushAheadFileTest, AFailedWriteReachesTheWriterAndStopsTheWorker) {
    const std::string path = Path("full.kvx");
    CFullDiskFile file(static_cast<UINT>(30 * kSmallStep));
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyRead));
    std::vector<uint8_t> piece = Piece(kSmallStep / 2, 0);
    int cause = CFileException::none;
    try {
        CFlushAheadFile ahead(&file, kSmallStep);
        for (;;) ahead.Write(piece.data(), static_cast<UINT>(piece.size()));
    } catch (const CFileException& e) {
        cause = e.m_cause;
    }
    EXPECT_EQ(cause, CFileException::diskFull);
    file.Abort();
    EXPECT_EQ(unlink(path.c_str()), 0);
}

}  // namespace
