// CFile and the ANSI code page on the real Win32 API (run under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CArchive.h"
#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"

namespace {

// Each test works in a directory of its own under the temp path. Process id plus tick count keep
// the names of parallel and repeated runs apart.
class CFileWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, tmp), 0u);
        // GetTempPathA returns a path that already ends in a backslash, so no separator goes
        // between the two parts.
        m_dir = std::string(tmp) + "korvex-cfile-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount());
        ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
    }
    // RemoveDirectoryA takes only an empty directory, so the files go first. The attributes are
    // reset because DeleteFileA refuses a read-only file. The "." and ".." entries come up too,
    // and the failed delete on them is ignored. The find handle is closed before the directory is
    // removed, since an open one would keep it in use.
    void TearDown() override {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_dir + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string path = m_dir + "\\" + fd.cFileName;
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(m_dir.c_str());
    }
    std::string Path(const char* name) const { return m_dir + "\\" + name; }
    // The file closes when f leaves scope, so a test can reopen it at once with a share mode of
    // its own. With the default text the file is created empty.
    void Touch(const char* name, const char* text = "") {
        CFile f(Path(name).c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write(text, static_cast<UINT>(strlen(text)));
    }
    std::string m_dir;
};

TEST_F(CFileWin32Test, WriteSeekReadAndLength) {
    std::string path = Path("data.kvx");
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[32] = {};
    // The buffer asks for 32 bytes but only 11 - 6 = 5 remain, so a short count is a normal
    // result. The next read, at the end, returns 0 and does not throw.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    // Seek returns the new absolute position: 11 - 5 = 6 from the end, then 6 - 1 = 5 from the
    // current place.
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(f.Seek(-1, CFile::current), 5u);
    // The position was 5, past the new end, and must come back as 3.
    f.SetLength(3);
    EXPECT_EQ(f.GetLength(), 3u);
    EXPECT_EQ(f.GetPosition(), 3u);
    f.SeekToBegin();
    f.SetLength(100);
    EXPECT_EQ(f.GetLength(), 100u);
    EXPECT_EQ(f.GetPosition(), 0u) << "growing keeps the position";
    f.Flush();
    EXPECT_EQ(f.GetFileName(), "data.kvx");
    EXPECT_EQ(f.GetFileTitle(), "data");
    f.Close();
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(CFileWin32Test, TheFilePathIsTheFullPath) {
    Touch("rel.kvx");
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryA(m_dir.c_str()));
    CFile f;
    bool opened = f.Open("rel.kvx", CFile::modeRead);
    // The old directory is restored before the assertion can leave the test, because Windows will
    // not remove a directory that is still current. It also means the path checked below has to
    // hold the directory that was current at the time of opening.
    SetCurrentDirectoryA(old);
    ASSERT_TRUE(opened);
    EXPECT_EQ(f.GetFilePath().CompareNoCase(Path("rel.kvx").c_str()), 0) << f.GetFilePath().GetString();
}

TEST_F(CFileWin32Test, OpenFailuresGiveTheirCause) {
    Touch("locked.kvx");
    // holder has to stay open through the whole loop; without it the locked.kvx case would open
    // normally.
    CFile holder(Path("locked.kvx").c_str(), CFile::modeRead | CFile::shareExclusive);
    struct Case {
        std::string path;
        UINT flags;
        int cause;
    };
    // A missing file and a missing directory on the way to it are separate causes. A folder
    // exists, but a plain open of it is denied.
    const Case cases[] = {
        {Path("missing.kvx"), CFile::modeRead, CFileException::fileNotFound},
        {Path("no-such-dir\\x.kvx"), CFile::modeRead, CFileException::badPath},
        {Path("locked.kvx"), CFile::modeRead | CFile::shareDenyNone, CFileException::sharingViolation},
        {m_dir, CFile::modeRead, CFileException::accessDenied},   // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile f;
        CFileException error;
        EXPECT_FALSE(f.Open(c.path.c_str(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_NE(error.m_lOsError, 0);
        EXPECT_EQ(error.m_strFileName.CompareNoCase(c.path.c_str()), 0);
        // The same failure has to come out of the throwing constructor. ADD_FAILURE is used
        // because FAIL would return from the test and skip the remaining cases.
        try {
            CFile thrown(c.path.c_str(), c.flags);
            ADD_FAILURE() << "opened";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST_F(CFileWin32Test, SharingModesLetCompatibleOpenersIn) {
    Touch("shared.kvx", "abc");
    // Sharing is checked in both directions: a new opener's access must be allowed by the handles
    // already open, and its share mode must allow the access they hold. second only reads, so it
    // fits; writer asks for the write access that reader denies, although writer itself denies
    // nothing.
    CFile reader(Path("shared.kvx").c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CFile second;
    EXPECT_TRUE(second.Open(Path("shared.kvx").c_str(), CFile::modeRead | CFile::shareDenyNone));
    CFile writer;
    CFileException error;
    EXPECT_FALSE(writer.Open(Path("shared.kvx").c_str(), CFile::modeWrite | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
}

TEST_F(CFileWin32Test, CreateTruncatesUnlessToldNotTo) {
    Touch("t.kvx", "123456");
    {
        // modeNoTruncate turns modeCreate into "open, or create if absent", so the 6 bytes
        // survive. The inner block closes this handle before the second open, which drops the flag
        // and empties the file.
        CFile f(Path("t.kvx").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 6u);
    }
    CFile f(Path("t.kvx").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST_F(CFileWin32Test, WritingAFileOpenedForReadingRaises) {
    Touch("r.kvx");
    CFile f(Path("r.kvx").c_str(), CFile::modeRead);
    try {
        // The open itself succeeds; the access error appears only at the write, and the exception
        // must still name the file.
        f.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
        EXPECT_EQ(e.m_strFileName.CompareNoCase(Path("r.kvx").c_str()), 0);
    }
}

TEST_F(CFileWin32Test, AnArchiveOverARealFile) {
    std::string path = Path("a.kvx");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << CString("name") << int32_t(-7);
        for (int i = 0; i < 5000; ++i) ar << uint32_t(i);
        // Closing the archive hands its buffered data to f, so this has to happen while f is still
        // open.
        ar.Close();
    }
    CFile f(path.c_str(), CFile::modeRead);
    // The string takes one length byte plus 4 characters, the int32_t takes 4 bytes, and 5000
    // values of 4 bytes make 20000, in all 20009.
    EXPECT_EQ(f.GetLength(), 5u + 4 + 20000);
    CArchive ar(&f, CArchive::load);
    CString name;
    int32_t v;
    ar >> name >> v;
    EXPECT_EQ(name, "name");
    EXPECT_EQ(v, -7);
    // 9 of the 20009 bytes have been read by now. The count is of bytes, not of values.
    EXPECT_EQ(ar.GetBytesLeft(), 20000u);
    uint32_t last = 0;
    for (int i = 0; i < 5000; ++i) ar >> last;
    EXPECT_EQ(last, 4999u);
    // Reading past the end must throw instead of quietly leaving the old value in last.
    EXPECT_THROW(ar >> last, CArchiveException);
}

TEST_F(CFileWin32Test, RenameAndRemove) {
    Touch("a.kvx");
    CFile::Rename(Path("a.kvx").c_str(), Path("b.kvx").c_str());
    EXPECT_EQ(GetFileAttributesA(Path("a.kvx").c_str()), INVALID_FILE_ATTRIBUTES);
    CFile::Remove(Path("b.kvx").c_str());
    try {
        // The second removal finds nothing, which also proves that the first one deleted the file.
        CFile::Remove(Path("b.kvx").c_str());
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST(AnsiCodePageWin32Test, ConvertsThroughTheSystemCodePage) {
    const uint16_t ascii[] = {'k', 'v', 'x'};
    EXPECT_EQ(AnsiFromUtf16(ascii, 3), "kvx");
    EXPECT_EQ(AnsiFromUtf16(ascii, 0), "");
    // The ASCII checks above hold on other code pages too; the bytes expected below belong to 1252
    // alone, so the test stops here elsewhere.
    if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
    EXPECT_FALSE(AnsiIsDoubleByte());
    // In 1252, U+00E9 is byte E9 and the euro sign U+20AC is byte 80. U+4E00 has no counterpart
    // there and becomes the default character '?'.
    const uint16_t western[] = {0x00E9, 0x20AC, 0x4E00};
    EXPECT_EQ(AnsiFromUtf16(western, 3), "\xE9\x80?");
}

}  // namespace
