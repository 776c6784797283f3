// A failure of the archive itself: a file that ends early, a damaged
// length marker, an archive used in the wrong direction.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/CString.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,   // the data is not in the expected format
        readOnly,           // written to an archive that loads
        endOfFile,          // the data ends before a field is complete
        writeOnly,          // read from an archive that stores
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr);
    ~CArchiveException() override = default;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const char* lpszArchiveName = nullptr);
