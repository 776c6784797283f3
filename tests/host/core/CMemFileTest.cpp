/*
 * Checks the memory file in its two forms: one that starts empty and grows as it is written, and
 * one laid over the caller's bytes, which can be read and sought but not changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/CFileException.h"
#include "framework/core/CMemFile.h"

namespace {

TEST(CMemFileTest, GrowsOnWriteAndFillsGapsWithZeros) {
    CMemFile f;
    f.Write("abc", 3);
    // Seeking past the end is allowed; the write at 5 then makes the length 6, with bytes 3 and 4
    // as zeros.
    f.Seek(5, CFile::begin);
    f.Write("z", 1);
    ASSERT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), 6), std::string("abc\0\0z", 6));
    f.SeekToBegin();
    char buf[10];
    EXPECT_EQ(f.Read(buf, 10), 6u);
    // Shortening pulls the position back from 6 to 2, the new end, so the next read gives 0 bytes.
    f.SetLength(2);
    EXPECT_EQ(f.GetPosition(), 2u);
    EXPECT_EQ(f.Read(buf, 10), 0u);
}

TEST(CMemFileTest, AViewOverBytesIsReadOnly) {
    const char data[] = "0123456789";
    CMemFile f(data, 10);
    char buf[4];
    f.Seek(-3, CFile::end);
    EXPECT_EQ(f.Read(buf, 4), 3u);
    EXPECT_EQ(std::string(buf, 3), "789");
    struct Case {
        const char* what;
        void (*op)(CMemFile&);
        int cause;
    };
    // Lambdas without captures convert to the plain function pointer in Case. The seek fails
    // because 10 - 11 is -1.
    const Case cases[] = {
        {"write", [](CMemFile& m) { m.Write("x", 1); }, CFileException::accessDenied},
        {"set length", [](CMemFile& m) { m.SetLength(1); }, CFileException::accessDenied},
        {"seek before start", [](CMemFile& m) { m.Seek(-11, CFile::end); }, CFileException::badSeek},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.op(f);
            ADD_FAILURE();
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
    EXPECT_EQ(memcmp(f.GetData(), data, 10), 0);
}

}  // namespace
