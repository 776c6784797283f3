// The host build's CFile on a real temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "framework/core/CFile.h"
#include "framework/core/CFileException.h"

namespace {

// Gives each test a folder of its own, so fixed names such as data.bin can't collide between tests
// or between runs side by side.
class CFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korvex-cfile-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array
        // and is copied to m_dir only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    // Removes whatever the test left behind; the quotes keep the path one word for the shell.
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

TEST_F(CFileTest, WriteSeekReadAndLength) {
    std::string path = Path("data.bin");
    CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    out.Write("hello world", 11);
    EXPECT_EQ(out.GetLength(), 11u);
    EXPECT_EQ(out.GetPosition(), 11u);
    out.Close();
    EXPECT_FALSE(out.IsOpen());

    // Opened without modeCreate, so the bytes stay, and for writing too, since SetLength below
    // changes the file.
    CFile in;
    ASSERT_TRUE(in.Open(path.c_str(), CFile::modeReadWrite | CFile::typeBinary));
    char buf[32] = {};
    // Offset 6 is the 'w': 5 of the 11 bytes are left, so a read asking for 32 returns 5, and the
    // next one returns 0 instead of throwing.
    EXPECT_EQ(in.Seek(6, CFile::begin), 6u);
    EXPECT_EQ(in.Read(buf, sizeof buf), 5u) << "short only at the end";
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(in.Read(buf, sizeof buf), 0u);
    // Seek returns the new position counted from the start: 11 - 5 = 6, then 6 - 1 = 5.
    EXPECT_EQ(in.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(in.Seek(-1, CFile::current), 5u);
    EXPECT_EQ(in.SeekToBegin(), 0u);
    EXPECT_EQ(in.SeekToEnd(), 11u);
    in.SetLength(5);
    EXPECT_EQ(in.GetLength(), 5u);
    in.Flush();
    EXPECT_EQ(in.GetFilePath(), CString(path.c_str()));
    EXPECT_EQ(in.GetFileName(), "data.bin");
    EXPECT_EQ(in.GetFileTitle(), "data");
}

TEST_F(CFileTest, CreateTruncatesUnlessToldNotTo) {
    std::string path = Path("t.bin");
    {
        // The block ends this object's life before the same path is opened again, so the next open
        // finds the six bytes.
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("123456", 6);
    }
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 6u);
    }
    // modeCreate without modeNoTruncate empties the existing file at the open, before any write.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST_F(CFileTest, OpenFailuresReportCauseErrorAndName) {
    struct Case {
        std::string path;
        UINT flags;
        int cause;
    };
    // A missing file and a missing parent folder share one cause. The third path uses the plain
    // file data.bin as if it were a folder, so that file has to exist before the loop runs. The
    // last names a folder, which POSIX itself lets a program open for reading, yet CFile must
    // refuse.
    const Case cases[] = {
        {Path("missing.kvx"), CFile::modeRead, CFileException::fileNotFound},
        {Path("nodir/x.kvx"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
        {Path("data.bin") + "/x", CFile::modeRead, CFileException::badPath},
        {m_dir, CFile::modeRead, CFileException::accessDenied},
    };
    { CFile touch(Path("data.bin").c_str(), CFile::modeCreate | CFile::modeWrite); }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile f;
        CFileException error;
        // Each failure is taken by both routes: Open returns false and fills in the exception
        // object it was given, while the constructor throws one with the same cause.
        EXPECT_FALSE(f.Open(c.path.c_str(), c.flags, &error));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_NE(error.m_lOsError, 0);
        EXPECT_EQ(error.m_strFileName, CString(c.path.c_str()));
        try {
            CFile thrown(c.path.c_str(), c.flags);
            ADD_FAILURE() << "the constructor opened it";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST_F(CFileTest, ErrorsOfAnOpenFileRaise) {
    std::string path = Path("r.bin");
    { CFile touch(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
    // The file opens well, but only for reading, so the write fails on the handle's mode: the
    // cause is invalidFile, not accessDenied.
    CFile f(path.c_str(), CFile::modeRead);
    try {
        f.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        EXPECT_EQ(e.m_strFileName, CString(path.c_str()));
    }
    try {
        f.Seek(-1, CFile::begin);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    // An object that never opened a file throws on a read; it does not report 0 bytes, which would
    // look like the end of a file.
    CFile closed;
    char c;
    EXPECT_THROW(closed.Read(&c, 1), CFileException);
}

TEST_F(CFileTest, DiskFullIsReportedAsSuch) {
    // Linux's /dev/full fails every write for lack of space, which tests a full disk without
    // filling one. Systems without it skip the test.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    CFile f("/dev/full", CFile::modeWrite);
    try {
        f.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
}

TEST_F(CFileTest, RenameAndRemove) {
    std::string a = Path("a"), b = Path("b");
    { CFile touch(a.c_str(), CFile::modeCreate | CFile::modeWrite); }
    CFile::Rename(a.c_str(), b.c_str());
    // The failed Open leaves the probe closed, so the same object can go on to open the new name.
    CFile probe;
    EXPECT_FALSE(probe.Open(a.c_str(), CFile::modeRead));
    EXPECT_TRUE(probe.Open(b.c_str(), CFile::modeRead));
    probe.Close();
    CFile::Remove(b.c_str());
    // The second Remove shows both that the first one deleted the file and that removing a missing
    // file throws.
    try {
        CFile::Remove(b.c_str());
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

}  // namespace
