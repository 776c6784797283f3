// The platform-independent part of CFile; the system calls are in
// CFilePosix.cpp (host) and framework/win/CFileWin32.cpp (Windows).
#include "framework/core/CFile.h"

#include "framework/core/CFileException.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(const char* lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error)) throw error;
}

CFile::~CFile() {
    if (m_hFile != hFileNull) Abort();
}

CString CFile::GetFileName() const {
    int nSlash = -1;
    for (int i = 0; i < m_strFileName.GetLength(); ++i) {
        char c = m_strFileName[i];
        if (c == '\\' || c == '/' || c == ':') nSlash = i;
    }
    return m_strFileName.Mid(nSlash + 1);
}
