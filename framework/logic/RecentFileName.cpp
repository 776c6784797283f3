/*
 * Shortens a path for display without touching the disk: the result depends only on the arguments.
 * RecentFileDisplayName settles the current-directory case first and passes every other path to
 * AbbreviatePath, which tries the whole path, then ever shorter tails behind the root, then the
 * title.
 */
#include "framework/logic/RecentFileName.h"

namespace {

// The length of the root that stays in front of "...", or -1 without one.
int RootLength(const CString& path) {
    if (path.Left(2) == "\\\\") {
        // For "\\srv\share\a.txt" server is 5 and share 11, so the root is 12 characters long,
        // final backslash included.
        int server = path.Find('\\', 2);
        int share = server < 0 ? -1 : path.Find('\\', server + 1);
        return share < 0 ? -1 : share + 1;
    }
    int first = path.Find('\\');
    return first < 0 ? -1 : first + 1;
}

}  // namespace

CString AbbreviatePath(const CString& path, const CString& title,
                       int nMaxLength, bool bAtLeastName) {
    if (path.GetLength() <= nMaxLength) return path;
    int nameStart = path.ReverseFind('\\') + 1;
    int rootLength = RootLength(path);
    // A file directly in the root has rootLength equal to nameStart, so there is no directory to
    // drop.
    if (rootLength > 0 && rootLength < nameStart) {
        CString root = path.Left(rootLength);
        // Drop directories from the front until the rest fits.
        for (int cut = path.Find('\\', rootLength); cut >= 0 && cut < nameStart;
             cut = path.Find('\\', cut + 1)) {
            // With "C:\one\two\f.txt" and a limit of 14, cut 6 gives 16 characters and cut 10
            // gives "C:\...\f.txt", 12, which fits.
            CString candidate = root + "..." + path.Mid(cut);
            if (candidate.GetLength() <= nMaxLength) return candidate;
        }
    }
    return bAtLeastName || title.GetLength() <= nMaxLength ? title : CString();
}

CString RecentFileDisplayName(const CString& path, const CString& title,
                              const CString& currentDir, int nMaxLength,
                              bool bAtLeastName) {
    CString dir = path.Left(path.ReverseFind('\\') + 1);
    CString cur = currentDir;
    // dir keeps its final backslash, so cur needs one too before they can match.
    if (!cur.IsEmpty() && cur[cur.GetLength() - 1] != '\\') cur += '\\';
    if (!cur.IsEmpty() && dir.CompareNoCase(cur) == 0) return title;
    return AbbreviatePath(path, title, nMaxLength, bAtLeastName);
}
