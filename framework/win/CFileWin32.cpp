// CFile on the Win32 file API.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "framework/core/CFileException.h"
#include "framework/win/HandleOwners.h"
#include "framework/win/LongPath.h"
#include "framework/win/CTestHold.h"

namespace {

// m_hFile holds the Win32 handle as an integer; the calls below cast it back here, and Open does
// the reverse cast.
HANDLE Handle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// The low two bits are one value, not separate flags, so they are compared as a whole; whatever is
// neither write nor read-write opens for reading.
DWORD DesiredAccess(UINT nOpenFlags) {
    switch (nOpenFlags & 3) {
        case CFile::modeWrite: return GENERIC_WRITE;
        case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
        default: return GENERIC_READ;
    }
}

// The modes say what others are denied, while Win32 wants what they are allowed, so the sense
// turns round: denying write leaves FILE_SHARE_READ.
DWORD ShareMode(UINT nOpenFlags) {
    switch (nOpenFlags & 0x70) {
        case CFile::shareExclusive: return 0;
        case CFile::shareDenyWrite: return FILE_SHARE_READ;
        case CFile::shareDenyRead: return FILE_SHARE_WRITE;
        case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
        default: return 0;  // compatibility mode: exclusive
    }
}

// modeNoTruncate counts only together with modeCreate: both keep an existing file's contents,
// modeCreate alone empties it, and without modeCreate a file that does not exist is an error.
DWORD CreationDisposition(UINT nOpenFlags) {
    if (!(nOpenFlags & CFile::modeCreate)) return OPEN_EXISTING;
    return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

// The ANSI call takes names shorter than MAX_PATH; a longer absolute one
// goes through its "\\?\" wide form.
HANDLE CreateFileAnyLength(const char* lpszFileName, DWORD access, DWORD share,
                           SECURITY_ATTRIBUTES* sa, DWORD disposition) {
    if (strlen(lpszFileName) < MAX_PATH || !IsAbsoluteAnsiPath(lpszFileName))
        return CreateFileA(lpszFileName, access, share, sa, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    std::wstring wide = LongWidePath(lpszFileName);
    // An empty wide path means the name could not be converted. The error is set by hand because
    // Open reads GetLastError after any failure; OsErrorToException turns this one into badPath.
    if (wide.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide.c_str(), access, share, sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The result serves as the name kept for error reports; Open still passes the caller's own string
// to the system.
CString FullPath(const char* lpszFileName) {
    char buf[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszFileName, MAX_PATH, buf, nullptr);
    // On success n is the length without the terminator; when the buffer is too small it is the
    // size needed, so n >= MAX_PATH means buf holds no usable path. Either failure falls back to
    // the name as given.
    if (n == 0 || n >= MAX_PATH) return CString(lpszFileName);
    return CString(buf, static_cast<int>(n));
}

size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

}  // namespace


// Several system codes share one cause, so the mapping can't be reversed; Open therefore stores
// the system's code beside the cause.
int CFileException::OsErrorToException(long lOsError) {
    switch (static_cast<DWORD>(lOsError)) {
        case NO_ERROR: return none;
        case ERROR_FILE_NOT_FOUND: return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY: return badPath;
        case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return accessDenied;
        case ERROR_INVALID_HANDLE: return invalidFile;
        case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
        case ERROR_CANNOT_MAKE: return directoryFull;
        case ERROR_SEEK:
        case ERROR_NEGATIVE_SEEK: return badSeek;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_NOT_READY:
        case ERROR_SECTOR_NOT_FOUND: return hardIO;
        case ERROR_SHARING_VIOLATION: return sharingViolation;
        case ERROR_LOCK_VIOLATION: return lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return diskFull;
        case ERROR_HANDLE_EOF: return endOfFile;
        default: return genericException;
    }
}

// Must directly follow the failed call, since another system call in between may replace the
// thread's last error.
void CFile::ThrowLastError() const {
    CFileException::ThrowOsError(static_cast<long>(GetLastError()), m_strFileName);
}

// A file still open in this object is dropped first, without an exception. On failure the object
// stays closed but already carries the new name, and a caller passing no pError learns only that
// the open failed.
bool CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    m_strFileName = FullPath(lpszFileName);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = CreateFileAnyLength(lpszFileName, DesiredAccess(nOpenFlags), ShareMode(nOpenFlags),
                                   &sa, CreationDisposition(nOpenFlags));
    if (h == INVALID_HANDLE_VALUE) {
        long err = static_cast<long>(GetLastError());
        if (pError != nullptr) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = m_strFileName;
        }
        return false;
    }
    m_hFile = reinterpret_cast<intptr_t>(h);
    return true;
}

// Repeats ReadFile until nCount bytes have arrived or the data ends, so a result below nCount
// means the end was reached, not that more is waiting.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    char* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        DWORD got = 0;
        if (!ReadFile(Handle(m_hFile), p + done, nCount - done, &got, nullptr)) {
            // The writing end of a pipe has closed: that is the end of the data, and the bytes
            // read so far are returned.
            if (GetLastError() == ERROR_BROKEN_PIPE) break;
            ThrowLastError();
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Either writes all nCount bytes or throws; after an exception part of the data may already be in
// the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const char* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        DWORD put = 0;
        if (!WriteFile(Handle(m_hFile), p + done, nCount - done, &put, nullptr)) ThrowLastError();
        // A successful write of no bytes would repeat this loop forever, so it is reported as a
        // full disk.
        if (put == 0)
            AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
        done += put;
    }
}

uint64_t CFile::Seek(int64_t lOff, UINT nFrom) {
    // Indexed by nFrom, so the order must match the values of begin, current and end; the check
    // below keeps the index within the table.
    static const DWORD method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    if (nFrom > end)
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    LARGE_INTEGER distance, position;
    distance.QuadPart = lOff;
    if (!SetFilePointerEx(Handle(m_hFile), distance, &position, method[nFrom])) ThrowLastError();
    return static_cast<uint64_t>(position.QuadPart);
}

uint64_t CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(m_hFile), &size)) ThrowLastError();
    return static_cast<uint64_t>(size.QuadPart);
}

// The system cuts or extends a file at its current position, so the position is moved there first
// and then put back if it still lies inside. From position 10, a new length of 40 returns to 10;
// from position 100 it stays at 40, the new end.
void CFile::SetLength(uint64_t dwNewLen) {
    uint64_t position = GetPosition();
    Seek(static_cast<int64_t>(dwNewLen), begin);
    if (!SetEndOfFile(Handle(m_hFile))) ThrowLastError();
    if (position < dwNewLen) Seek(static_cast<int64_t>(position), begin);
}

// A move by zero bytes from the current position changes nothing and reports where it is.
uint64_t CFile::GetPosition() const {
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(Handle(m_hFile), zero, &position, FILE_CURRENT)) ThrowLastError();
    return static_cast<uint64_t>(position.QuadPart);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (!FlushFileBuffers(Handle(m_hFile))) ThrowLastError();
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    HANDLE h = Handle(m_hFile);
    // Cleared before the handle is closed, so that an exception from a failed close leaves the
    // object closed and a second Close does nothing.
    m_hFile = hFileNull;
    if (!CloseHandle(h)) ThrowLastError();
}

// Unlike Close, ignores a failure to close, so it can be used where an exception would be
// unwelcome.
void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    CloseHandle(Handle(m_hFile));
    m_hFile = hFileNull;
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
    if (!MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<long>(GetLastError()), lpszOldName);
}

void CFile::Remove(const char* lpszFileName) {
    if (!DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(static_cast<long>(GetLastError()), lpszFileName);
}

// ---- contents ---------------------------------------------------------------

namespace {

// length must be a multiple of spanBytes or the end of the last span, counted from base; each step
// unmaps one whole view.
void UnmapSpans(char* base, size_t length, size_t spanBytes) {
    for (size_t offset = 0; offset < length; offset += spanBytes) UnmapViewOfFile(base + offset);
}

// Views of the file, one per span, placed back to back in a range of the
// address space that was free a moment ago, so that each can be unmapped on
// its own (a copy-on-write view can only go whole). nullptr when a place was
// taken meanwhile by another thread, with those placed unmapped again.
char* MapSpansBackToBack(HANDLE mapping, size_t length, size_t spanBytes) {
    // Reserving and releasing at once only finds an address where the whole length fits; nothing
    // holds the range afterwards.
    void* range = VirtualAlloc(nullptr, length + 1, MEM_RESERVE, PAGE_NOACCESS);
    if (!range) return nullptr;
    VirtualFree(range, 0, MEM_RELEASE);
    char* base = static_cast<char*>(range);
    for (size_t offset = 0; offset < length; offset += spanBytes) {
        // Widened to 64 bits before the split into high and low halves, as a shift by 32 is
        // undefined where size_t has 32 bits. The offset must be a multiple of the system's
        // allocation granularity, and so must spanBytes.
        uint64_t at = offset;
        void* view = MapViewOfFileEx(mapping, FILE_MAP_COPY, static_cast<DWORD>(at >> 32), static_cast<DWORD>(at),
                                     std::min(spanBytes, length - offset), base + offset);
        if (view == base + offset) continue;
        if (view) UnmapViewOfFile(view);
        // offset is the span that failed, so exactly the ones before it are unmapped.
        UnmapSpans(base, offset, spanBytes);
        return nullptr;
    }
    return base;
}

}  // namespace

char* CFileContents::MapCopyOnWrite(CFile& file, size_t length, size_t spanBytes, bool& inSpans) {
    // A page that can't be read back (a network gone, a disk pulled out) is
    // a fault that the contents' handler turns into a read error.
    if (file.m_hFile == CFile::hFileNull || length == 0 || length % PageSize() == 0) return nullptr;
    // The views keep the mapping when its handle is closed.
    UniqueHandle<HANDLE, ::CloseHandle> mapping(
        CreateFileMappingA(Handle(file.m_hFile), nullptr, PAGE_WRITECOPY, 0, 0, nullptr));
    if (!mapping) return nullptr;
    // A file of one span is one view either way.
    bool manySpans = length >= spanBytes;
    char* view = manySpans ? MapSpansBackToBack(mapping.Get(), length, spanBytes) : nullptr;
    // False only when the spans could not be placed and one view covers them all; that view must
    // then be unmapped whole, never span by span. The early returns above leave inSpans untouched.
    inSpans = view != nullptr || !manySpans;
    if (!view) view = static_cast<char*>(MapViewOfFile(mapping.Get(), FILE_MAP_COPY, 0, 0, length));
    return view;
}

// Memory from ZeroSpan and a view of the file need different calls to free them, so zeroed must
// tell truly which one start is. Both calls take the start of the whole block, and neither needs
// the length.
void CFileContents::Unmap(char* start, size_t, bool zeroed) {
    if (zeroed) VirtualFree(start, 0, MEM_RELEASE);
    else UnmapViewOfFile(start);
}

// The view goes, and new memory takes its addresses at once; another
// thread could take them in between only by allocating in that very moment
// exactly there.
bool CFileContents::ZeroSpan(char* start, size_t length) {
    UnmapViewOfFile(start);
    return VirtualAlloc(start, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == start;
}

void CFileContents::HoldMapped() { CTestHold::At("file-mapped"); }

namespace {

// A page of a view that can't be read is an in-page error on Windows; under
// Wine, a file cut short or a failed read of its page is an access
// violation at that page. Either, inside guarded contents, is a read error.
LONG CALLBACK OnPageFault(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    DWORD code = record->ExceptionCode;
    // For both codes the second parameter is the address that could not be reached; a record
    // without it can't be matched to any contents.
    if ((code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const void* address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
    // Continuing runs the faulting instruction again, so HandleReadFault may return true only once
    // the address can be accessed. Faults it does not claim go on to the next handler.
    return CFileContents::HandleReadFault(address, ERROR_READ_FAULT) ? EXCEPTION_CONTINUE_EXECUTION
                                                                      : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void CFileContents::InstallFaultHandler() {
    // A function's static is initialized once, even with several threads calling, so repeated
    // calls add no second handler. The 1 puts it ahead of the handlers already registered.
    static PVOID handler = AddVectoredExceptionHandler(1, OnPageFault);
    (void)handler;
}
