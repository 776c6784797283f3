// A failure of a file operation, with the portable cause, the operating
// system's own error code and the name of the file.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/CString.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, long lOsError = -1,
                            const char* lpszFileName = nullptr);
    ~CFileException() override = default;

    // Maps an error code of the operating system (errno on POSIX,
    // GetLastError on Windows) to one of the causes above.
    static int OsErrorToException(long lOsError);
    [[noreturn]] static void ThrowOsError(long lOsError, const char* lpszFileName = nullptr);

    int m_cause;
    long m_lOsError;        // -1 when there is none
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, long lOsError = -1,
                                        const char* lpszFileName = nullptr);
