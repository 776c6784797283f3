// A file's whole contents, mapped where it can be and read where it can't,
// on real files in the temporary folder: the host build's POSIX calls, and
// the same tests under Wine with the Win32 calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "framework/core/CFileException.h"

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
