#include "tests/win/document/CFailingFile.h"

#include <windows.h>

#include "framework/core/CFileException.h"

void CFailingFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount <= m_nRoom) {
        CFile::Write(lpBuf, nCount);
        m_nRoom -= nCount;
        return;
    }
    if (m_nRoom > 0) CFile::Write(lpBuf, m_nRoom);
    m_nRoom = 0;
    AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL,
                          GetFilePath());
}
