/*
 * Checks how a file path is shortened for display, using tables of paths with the exact text
 * expected. The first test drives AbbreviatePath with a length limit; the second drives
 * RecentFileDisplayName, which also takes a current directory and still shortens a path that is
 * too long. Both get the title from TitleOf, so the path and the title passed in always belong
 * together. No row touches a disk.
 */
#include "framework/logic/RecentFileName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The title as the caller finds it: the name after the last backslash.
CString TitleOf(const char* path) {
    CString p(path);
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole path is the
    // title.
    return p.Mid(p.ReverseFind('\\') + 1);
}

TEST(RecentFileName, LongPathsKeepTheRootAndTheLastDirectoriesThatFit) {
    struct Row { const char* path; int max; bool atLeastName; const char* shown; };
    // Directories are kept from the right while the result fits. Dropping "one" and "two" from the
    // 34-character path leaves exactly 30, so "three" stays. With a limit of 10 even
    // "C:\...\doc.kvx" is too long at 14, which leaves the bare title.
    const Row rows[] = {
        {"C:\\short\\doc.kvx", 30, true, "C:\\short\\doc.kvx"},
        // Exactly the limit stays whole; one more is shortened.
        {"C:\\abcdefghij\\klmnopqr\\doc.kvx", 30, true, "C:\\abcdefghij\\klmnopqr\\doc.kvx"},
        {"C:\\abcdefghij\\klmnopqrs\\doc.kvx", 30, true, "C:\\...\\klmnopqrs\\doc.kvx"},
        {"C:\\one\\two\\three\\four\\five\\doc.kvx", 30, true,
         "C:\\...\\three\\four\\five\\doc.kvx"},
        {"C:\\a-very-long-directory-name\\doc.kvx", 30, true, "C:\\...\\doc.kvx"},
        {"\\\\server\\share\\projects\\2026\\december\\shapes.kvx", 30, true,
         "\\\\server\\share\\...\\shapes.kvx"},
        // A share name alone is no root: the title is all that is left.
        {"\\\\server-with-a-long-name\\only-a-share.kvx", 30, true, "only-a-share.kvx"},
        {"\\\\a-server-name-that-is-too-long-for-it", 30, true,
         "a-server-name-that-is-too-long-for-it"},
        // No directory to drop: the title.
        {"C:\\a-file-name-far-too-long-for-the-menu.kvx", 30, true,
         "a-file-name-far-too-long-for-the-menu.kvx"},
        {"no-backslash-and-far-too-long-for-the-menu.kvx", 30, true,
         "no-backslash-and-far-too-long-for-the-menu.kvx"},
        // Without bAtLeastName a title that does not fit gives nothing.
        {"C:\\dir\\a-file-name-far-too-long-for-the-menu.kvx", 30, false, ""},
        {"C:\\a-very-long-directory-name\\and-a-long-file-name.kvx", 20, false, ""},
        {"C:\\a-very-long-directory-name\\doc.kvx", 10, false, "doc.kvx"},
        {"C:\\a-very-long-directory-name\\doc.kvx", 10, true, "doc.kvx"},
        {"", 30, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " / " + std::to_string(row.max));
        CString shown = AbbreviatePath(CString(row.path), TitleOf(row.path),
                                       row.max, row.atLeastName);
        EXPECT_STREQ(static_cast<const char*>(shown), row.shown);
        // The limit may be exceeded only by a bare title: the 41-character menu name is returned
        // whole under a limit of 30 when atLeastName is set.
        EXPECT_LE(shown.GetLength(),
                  std::max<int>(row.max, TitleOf(row.path).GetLength()));
    }
}

TEST(RecentFileName, AFileInTheCurrentDirectoryShowsItsTitleAlone) {
    struct Row { const char* path; const char* cur; const char* shown; };
    // The directory matches without regard to case and with or without its closing backslash, but
    // only as a whole name, so kvxcurx is not kvxcur. In the last row keeping "one" would make 31
    // characters, one over the limit.
    const Row rows[] = {
        {"C:\\kvxcur\\here.kvx", "C:\\kvxcur", "here.kvx"},
        {"C:\\kvxcur\\here.kvx", "C:\\kvxcur\\", "here.kvx"},
        {"c:\\KVXCUR\\case.kvx", "C:\\kvxcur", "case.kvx"},
        {"C:\\here.kvx", "C:\\", "here.kvx"},
        // Below the current directory, or beside it: the path.
        {"C:\\kvxcur\\sub\\x.kvx", "C:\\kvxcur", "C:\\kvxcur\\sub\\x.kvx"},
        {"C:\\kvxcurx\\x.kvx", "C:\\kvxcur", "C:\\kvxcurx\\x.kvx"},
        {"C:\\kvxcur\\x.kvx", "", "C:\\kvxcur\\x.kvx"},
        {"C:\\kvxcur\\one\\two\\three\\four\\x.kvx", "C:\\kvxcur",
         "C:\\...\\two\\three\\four\\x.kvx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " in " + row.cur);
        CString shown = RecentFileDisplayName(CString(row.path), TitleOf(row.path),
                                              CString(row.cur), 30, true);
        EXPECT_STREQ(static_cast<const char*>(shown), row.shown);
    }
}

}  // namespace
