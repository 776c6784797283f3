/*
 * Gives a save a temporary file in the target's folder, which then takes the target's place in one
 * rename. Create makes the file and writes the owner mark at its start, MoveOverTarget renames it,
 * and the destructor deletes it if that didn't happen. RemoveLeftovers deletes files of earlier
 * saves, known by both name and mark. An empty m_path means that there is no file to look after.
 */
#include "framework/win/CSaveTempFile.h"

#include <windows.h>

#include <string>

#include "framework/core/CFileException.h"
#include "framework/logic/CMarkedFile.h"
#include "framework/logic/SaveTempName.h"
#include "framework/win/LongPath.h"

namespace {

// How many names Create tries before it gives up.
const unsigned kCounterValues = 0x10000;

CString AnsiName(const wchar_t* wide) {
    char name[MAX_PATH * 2];
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, &lossy);
    // A character without an ANSI counterpart would be replaced, and the result could name a
    // different file; such a name is given up as empty.
    return (n <= 0 || lossy) ? CString() : CString(name);
}

// Whether the file's first bytes are the owner mark. A file someone holds
// open without read sharing (another save in progress) can't be read: not
// ours to touch.
bool StartsWithMark(const std::wstring& path) {
    // Sharing only reading makes the open fail also while another handle can write to the file.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    uint8_t first[CMarkedFile::kMarkLength];
    DWORD got = 0;
    BOOL ok = ReadFile(h, first, sizeof first, &got, nullptr);
    CloseHandle(h);
    // A short file gives fewer bytes than the mark has, so the count read goes along.
    return ok && CMarkedFile::IsMarked(first, got);
}

// The error names the target, the file being saved, and not the temporary one.
void Fill(CFileException* pError, DWORD error, const CString& target) {
    pError->m_cause = CFileException::OsErrorToException(static_cast<long>(error));
    pError->m_lOsError = static_cast<long>(error);
    pError->m_strFileName = target;
}

}  // namespace

CSaveTempFile::CSaveTempFile(const CString& target) : m_target(target) {
    int slash = -1;
    for (int i = 0; i < target.GetLength(); ++i)
        if (target[i] == '\\' || target[i] == '/') slash = i;
    m_folder = target.Left(slash + 1);
    m_name = target.Mid(slash + 1);
}

CSaveTempFile::~CSaveTempFile() {
    if (!m_path.IsEmpty() && !m_bMoved) DeleteFileW(LongWidePath(m_path).c_str());
}

int CSaveTempFile::RemoveLeftovers() {
    std::wstring pattern = LongWidePath(m_folder + SaveTempPattern(m_name));
    if (pattern.empty()) return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        // In a do loop continue goes to the FindNextFileW test, so a skipped entry still moves the
        // search on.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CString name = AnsiName(found.cFileName);
        // A wildcard search also matches short 8.3 names, so the long name is checked by itself.
        if (name.IsEmpty() || !IsSaveTempName(name, m_name)) continue;
        std::wstring path = LongWidePath(m_folder + name);
        if (StartsWithMark(path) && DeleteFileW(path.c_str())) ++removed;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

bool CSaveTempFile::Create(CFileException* pError) {
    if (!m_path.IsEmpty()) DeleteFileW(LongWidePath(m_path).c_str());
    m_path.Empty();
    // Time and process ID spread the starting points, so that saves running at once seldom try the
    // same names; CREATE_NEW settles it when they do.
    unsigned first = GetTickCount() ^ (GetCurrentProcessId() << 4);
    for (unsigned i = 0; i < kCounterValues; ++i) {
        CString path = m_folder + SaveTempName(m_name, first + i);
        std::wstring wide = LongWidePath(path);
        if (wide.empty()) {
            Fill(pError, ERROR_INVALID_NAME, m_target);
            return false;
        }
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            // Only a taken name is worth another try; other errors end the search at once.
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            Fill(pError, error, m_target);
            return false;
        }
        // Marked from its first moment, so no leftover is ever unmarked.
        DWORD put = 0;
        BOOL ok = WriteFile(h, CMarkedFile::kMark, CMarkedFile::kMarkLength, &put, nullptr);
        // Fewer bytes written without an error count as a full disk. GetLastError is read before
        // CloseHandle and DeleteFileW can change it.
        DWORD error = ok ? (put == CMarkedFile::kMarkLength ? 0 : ERROR_DISK_FULL) : GetLastError();
        CloseHandle(h);
        if (error != 0) {
            DeleteFileW(wide.c_str());
            Fill(pError, error, m_target);
            return false;
        }
        // Set only once the mark is written; the failures above delete their file themselves.
        m_path = path;
        return true;
    }
    Fill(pError, ERROR_FILE_EXISTS, m_target);
    return false;
}

// One rename, which nobody can see half done (a replace that first moves the
// old file aside leaves a moment without any). The attributes go over first.
void CSaveTempFile::MoveOverTarget() {
    std::wstring temp = LongWidePath(m_path);
    std::wstring target = LongWidePath(m_target);
    DWORD attributes = GetFileAttributesW(target.c_str());
    // A target that doesn't exist yet has no attributes to hand over.
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(temp.c_str(), attributes);
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        CFileException::ThrowOsError(static_cast<long>(GetLastError()), m_target);
    // Not reached when the rename fails, so the destructor still deletes the temporary file then.
    m_bMoved = true;
}
