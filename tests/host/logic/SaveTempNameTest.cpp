// The save's temporary names and its owner mark: the names a target gets,
// which names count as its leftovers, and a marked file that becomes the
// document byte for byte once unmarked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CArchive.h"
#include "framework/core/CMemFile.h"
#include "framework/logic/CMarkedFile.h"
#include "framework/logic/SaveTempName.h"

namespace {

TEST(SaveTempName, NamesTheTargetAndTheCounter) {
    EXPECT_STREQ(SaveTempName("drawing.kvx", 0x3a7), "~drawing.kvx.03a7.tmp");
    EXPECT_STREQ(SaveTempName("a", 0x12345), "~a.2345.tmp");
    EXPECT_STREQ(SaveLeftoverPattern("drawing.kvx"), "~drawing.kvx.????.*");
    // A name at the file systems' limit is cut so the temporary one fits.
    CString longest('n', kMaxFileNameLength);
    EXPECT_EQ(SaveTempName(longest, 1).GetLength(), kMaxFileNameLength);
    EXPECT_TRUE(IsSaveTempName(SaveTempName(longest, 7), longest));
}

TEST(SaveTempName, OnlyItsOwnPatternForTheSameTargetCounts) {
    struct Row {
        const char* name;
        bool counts;
    } rows[] = {
        {"~drawing.kvx.0000.tmp", true},
        {"~drawing.kvx.ffff.tmp", true},
        {"~DRAWING.KVX.BEEF.TMP", true},
        {"~drawing.kvx.fff.tmp", false},
        {"~drawing.kvx.fffff.tmp", false},
        {"~drawing.kvx.ffgf.tmp", false},
        {"drawing.kvx.ffff.tmp", false},
        {"~drawing.kvx.ffff.tmp.bak", false},
        {"~drawing.kvx.ffff.tmx", false},
        {"~drawing2.kvx.ffff.tmp", false},
        {"~drawing.kv.ffff.tmp", false},
        {"~drawing.kvx.ffff", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsSaveTempName(row.name, "drawing.kvx"), row.counts) << row.name;
}

std::vector<uint8_t> Content(CMemFile& file) {
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Documents written through an archive (so in buffers and in big blocks),
// or in odd small pieces: marked while written, the same bytes after.
TEST(CMarkedFile, HoldsTheMarkWhileWrittenAndTheDocumentAfterUnmark) {
    struct Row {
        const char* what;
        std::vector<UINT> pieces;  // sizes of the writes, in order
    } rows[] = {
        {"nothing", {}},
        {"two bytes", {2}},
        {"one byte at a time", {1, 1, 1, 1, 1, 1}},
        {"across the mark", {3, 3}},
        {"exactly the mark, then more", {4, 100}},
        {"one big block", {100000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMemFile file;
        file.Write(CMarkedFile::kMark, CMarkedFile::kMarkLength);  // as it is made
        file.SeekToBegin();
        std::vector<uint8_t> written;
        CMarkedFile marked(&file);
        for (UINT n : row.pieces) {
            std::vector<uint8_t> piece(n);
            for (UINT i = 0; i < n; ++i) piece[i] = static_cast<uint8_t>(written.size() + i + 1);
            marked.Write(piece.data(), n);
            written.insert(written.end(), piece.begin(), piece.end());
        }
        std::vector<uint8_t> during = Content(file);
        ASSERT_GE(during.size(), CMarkedFile::kMarkLength);
        EXPECT_TRUE(CMarkedFile::IsMarked(during.data(), static_cast<UINT>(during.size())));
        file.Seek(0, CFile::end);

        marked.Unmark();

        EXPECT_EQ(Content(file), written);
    }
}

TEST(CMarkedFile, AnArchiveStoredThroughItGivesTheSameBytes) {
    CMemFile plain, target;
    target.Write(CMarkedFile::kMark, CMarkedFile::kMarkLength);
    target.SeekToBegin();
    CMarkedFile marked(&target);
    for (CFile* file : {static_cast<CFile*>(&plain), static_cast<CFile*>(&marked)}) {
        CArchive ar(file, CArchive::store);
        ar << static_cast<int32_t>(7) << CString("name");
        std::vector<uint8_t> block(50000, 0x5A);
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar.Close();
    }
    EXPECT_TRUE(CMarkedFile::IsMarked(Content(target).data(), 4));
    marked.Unmark();
    EXPECT_EQ(Content(target), Content(plain));
}

}  // namespace
