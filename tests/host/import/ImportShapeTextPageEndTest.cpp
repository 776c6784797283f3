// Files that end in the last bytes of a page: the import maps them, and the
// NUL after the text is the one byte of the page past the file's end, so a
// read past it would fault instead of reading heap. Every cut of a line
// there must parse as the same text in memory does, in both builds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "import/ImportShapeText.h"
#include "tests/host/import/ShapeTextTestSupport.h"

namespace {

constexpr size_t kPage = 4096;

std::string TempPath() {
#ifdef _WIN32
    char folder[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "kvx", 0, name);
    return name;
#else
    char pattern[] = "/tmp/korvex-page-end-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return pattern;
#endif
}

// Point lines of every length a block may meet: signs, 1 to 10 digits,
// CR LF and LF, a header now and then.
std::string Lines(size_t length) {
    std::string text = "[first]\r\n";
    for (int i = 0; text.size() < length; ++i) {
        if (i % 97 == 50) text += "[section " + std::to_string(i) + "]\n";
        std::string x = std::to_string(1 + i * 7919 % 2147483647);
        text += (i % 3 ? "" : "-") + x.substr(0, 1 + i % 10) + "," + std::to_string(i % 900) + "," +
                std::to_string(i * 104729) + (i % 4 ? "\r\n" : "\n");
    }
    return text.substr(0, length);
}

TEST(ImportShapeTextPageEnd, EveryCutInTheLastBytesOfAPageParsesAsInMemory) {
    const std::string path = TempPath();
    for (size_t pages : {1, 3}) {
        for (size_t short_of_page = 1; short_of_page <= 130; ++short_of_page) {
            const std::string text = Lines(pages * kPage - short_of_page);
            SCOPED_TRACE(std::to_string(text.size()) + " bytes, ending " + Escaped(text.substr(text.size() - 12)));
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
            {
                CFile file(path.c_str(), CFile::modeRead | CFile::shareExclusive);
                ASSERT_TRUE(CFileContents(file).IsMapped()) << "read, not mapped: nothing to check";
            }
            CShapeArray shapes;
            ImportShapeText(path.c_str(), shapes);
            ASSERT_EQ(ToReference(shapes), ParseText(text));
        }
    }
    std::remove(path.c_str());
}

}  // namespace
