/*
 * Builds the archive exception from a cause code and file name, and throws it by value.
 */
#include "framework/core/CArchiveException.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

void AfxThrowArchiveException(int cause, const char* lpszArchiveName) {
    throw CArchiveException(cause, lpszArchiveName);
}
