/*
 * Builds file exceptions and throws them by value: ThrowOsError derives the cause from the
 * system's code through OsErrorToException, while AfxThrowFileException takes the cause as given.
 */
#include "framework/core/CFileException.h"

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, long lOsError, const char* lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

void CFileException::ThrowOsError(long lOsError, const char* lpszFileName) {
    throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowFileException(int cause, long lOsError, const char* lpszFileName) {
    throw CFileException(cause, lOsError, lpszFileName);
}
