// CFile on POSIX system calls, for the host build. Sharing modes have no
// meaning here and are ignored.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/CFile.h"
#include "framework/core/CFileContents.h"
#include "framework/core/CFileException.h"

namespace {

// The handle is held as an intptr_t; Open stores an int descriptor in it, so narrowing it back
// loses nothing.
int Descriptor(intptr_t h) { return static_cast<int>(h); }

// The low two bits choose the access, and a value that is neither modeWrite nor modeReadWrite
// opens for reading. For example, modeCreate with modeWrite gives O_WRONLY, O_CREAT and O_TRUNC;
// adding modeNoTruncate drops O_TRUNC, so existing bytes stay.
int OpenFlagsToPosix(UINT nOpenFlags) {
    int flags = O_CLOEXEC;
    switch (nOpenFlags & 3) {
        case CFile::modeWrite: flags |= O_WRONLY; break;
        case CFile::modeReadWrite: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
    }
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & CFile::modeNoTruncate)) flags |= O_TRUNC;
    }
    return flags;
}

}  // namespace

// Only the code is looked at, not the call that failed: EINVAL becomes badSeek whether it came
// from lseek or ftruncate. Codes not listed become genericException.
int CFileException::OsErrorToException(long lOsError) {
    switch (lOsError) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return accessDenied;
        case EBADF: return invalidFile;
        case ENOTEMPTY: return directoryFull;
        case ESPIPE:
        case EINVAL: return badSeek;
        case EIO: return hardIO;
        case ETXTBSY:
        case EBUSY: return sharingViolation;
        case EAGAIN: return lockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return diskFull;
        default: return genericException;
    }
}

// Must directly follow the failed system call, since another call in between could change errno.
void CFile::ThrowLastError() const {
    CFileException::ThrowOsError(errno, m_strFileName);
}

// Failures of the system's open are returned as false, with details in pError if given, rather
// than raised. A file already open is dropped first, so after a failure the object is closed but
// carries the new name.
bool CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    m_strFileName = lpszFileName;
    int fd = ::open(lpszFileName, OpenFlagsToPosix(nOpenFlags), 0666);
    if (fd < 0) {
        // Saved at once, because copying the name into pError below may allocate and change errno.
        int err = errno;
        if (pError != nullptr) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return false;
    }
    struct stat st;
    // POSIX lets a directory be opened for reading, so it is turned away here with the same cause
    // that opening one for writing gives.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (pError != nullptr) *pError = CFileException(CFileException::accessDenied, EISDIR, lpszFileName);
        return false;
    }
    m_hFile = fd;
    return true;
}

// Loops over short reads, so a result below nCount means the end of the file: asked for 10 bytes
// with 4 left, it gets 4, then 0, and returns 4.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    char* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        size_t want = nCount - done;
        if (want > SSIZE_MAX) want = SSIZE_MAX;
        ssize_t got = ::read(Descriptor(m_hFile), p + done, want);
        if (got < 0) {
            // An interrupted call moved no bytes, so the same request is repeated.
            if (errno == EINTR) continue;
            ThrowLastError();
        }
        if (got == 0) break;
        done += static_cast<UINT>(got);
    }
    return done;
}

// Returns only once all nCount bytes are written; when it raises, an earlier part may already be
// in the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const char* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t put = ::write(Descriptor(m_hFile), p + done, nCount - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowLastError();
        }
        // Without this, a write that makes no progress would repeat forever.
        if (put == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(put);
    }
}

uint64_t CFile::Seek(int64_t lOff, UINT nFrom) {
    // Indexed directly by nFrom, so the order must match CFile's values for start, current
    // position and end.
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (nFrom > end) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    off_t pos = ::lseek(Descriptor(m_hFile), static_cast<off_t>(lOff), whence[nFrom]);
    if (pos < 0) ThrowLastError();
    return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const {
    struct stat st;
    if (fstat(Descriptor(m_hFile), &st) != 0) ThrowLastError();
    return static_cast<uint64_t>(st.st_size);
}

// Bytes added by growing the file read as zeros, and the position does not move.
void CFile::SetLength(uint64_t dwNewLen) {
    if (ftruncate(Descriptor(m_hFile), static_cast<off_t>(dwNewLen)) != 0) ThrowLastError();
}

uint64_t CFile::GetPosition() const {
    off_t pos = ::lseek(Descriptor(m_hFile), 0, SEEK_CUR);
    if (pos < 0) ThrowLastError();
    return static_cast<uint64_t>(pos);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    // EINVAL means the descriptor does not support syncing, as with a pipe, and is not taken as a
    // failure.
    if (fsync(Descriptor(m_hFile)) != 0 && errno != EINVAL) ThrowLastError();
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    int fd = Descriptor(m_hFile);
    // Cleared before closing, so that if the close raises, a later Close or Abort cannot close a
    // descriptor number that has since been reused.
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR) ThrowLastError();
}

// Ignores errors from closing, unlike Close, so Open can call it without an exception.
void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    ::close(Descriptor(m_hFile));
    m_hFile = hFileNull;
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
    if (::rename(lpszOldName, lpszNewName) != 0) CFileException::ThrowOsError(errno, lpszOldName);
}

void CFile::Remove(const char* lpszFileName) {
    if (::unlink(lpszFileName) != 0) CFileException::ThrowOsError(errno, lpszFileName);
}

// ---- contents ---------------------------------------------------------------

// The host build maps every regular file it can: it runs tests, which
// read local files. Any page-aligned part of a mapping can be unmapped on
// its own, so the whole view is in spans.
char* CFileContents::MapCopyOnWrite(CFile& file, size_t length, size_t, bool& inSpans) {
    // The system fills the rest of the last page with zeros, which supplies the NUL. With
    // 4096-byte pages, a length of 5000 has its NUL at offset 5000, while 8192 leaves no such byte
    // and gives nullptr.
    long page = sysconf(_SC_PAGESIZE);
    if (file.m_hFile == CFile::hFileNull || length == 0 || page <= 0 ||
        length % static_cast<size_t>(page) == 0)
        return nullptr;
    // MAP_PRIVATE keeps writes out of the file, and so allows PROT_WRITE on a descriptor opened
    // only for reading.
    void* view = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE,
                      Descriptor(file.m_hFile), 0);
    if (view == MAP_FAILED) return nullptr;
    inSpans = true;
    return static_cast<char*>(view);
}

// munmap treats file pages and anonymous zeros alike, so the flag is not needed here.
void CFileContents::Unmap(char* start, size_t length, bool) { munmap(start, length); }

// Anonymous memory replaces the span's pages in one call.
bool CFileContents::ZeroSpan(char* start, size_t length) {
    // MAP_FIXED forces the same addresses; otherwise start would only be a hint. On failure
    // MAP_FAILED differs from start, giving false.
    void* zeros = mmap(start, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return zeros == start;
}

void CFileContents::HoldMapped() {}

namespace {

// Filled when InstallFaultHandler installs OnBusError, which reads it to pass on faults that are
// not its own.
struct sigaction g_previousBusHandler;

// A page of a mapping that the file no longer holds, or whose read failed,
// raises SIGBUS. Any other SIGBUS is the business of the handler there was
// before: a function is called, and this handler stays for the faults of
// contents to come; the system's default is put back, and takes the same
// fault again as the instruction runs again.
void OnBusError(int signal, siginfo_t* info, void* context) {
    // Returning runs the faulting instruction again, which now finds zeros. EIO is the error that
    // OsErrorToException maps to hardIO.
    if (CFileContents::HandleReadFault(info->si_addr, EIO)) return;
    const struct sigaction& previous = g_previousBusHandler;
    // SA_SIGINFO tells which of the two handler fields is in use.
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) return previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        return previous.sa_handler(signal);
    }
    sigaction(signal, &previous, nullptr);
}

}  // namespace

void CFileContents::InstallFaultHandler() {
    // The initializer of a static local runs once even when several threads arrive together; the
    // others wait for it.
    static bool installed = [] {
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        // SA_NODEFER keeps SIGBUS unblocked while OnBusError runs, so a further fault inside a
        // previous handler is delivered too.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_previousBusHandler) == 0;
    }();
    (void)installed;
}
