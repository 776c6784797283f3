/*
 * Passes reads and writes on to CFile while counting down a byte allowance for each. The call that
 * would exceed it moves the remaining bytes, then throws through Fail.
 */
#include "tests/win/document/CFailingFile.h"

#include <windows.h>

#include "framework/core/CFileException.h"
#include "framework/core/CMemoryException.h"

void CFailingFile::Fail(bool writing) const {
    if (m_failure == memory) AfxThrowMemoryException();
    if (writing)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL,
                              GetFilePath());
    AfxThrowFileException(CFileException::hardIO, ERROR_CRC, GetFilePath());
}

void CFailingFile::Write(const void* lpBuf, UINT nCount) {
    if (m_nWriteRoom == kNever || nCount <= m_nWriteRoom) {
        CFile::Write(lpBuf, nCount);
        if (m_nWriteRoom != kNever) m_nWriteRoom -= nCount;
        return;
    }
    // With 20 bytes of room and a write of 50, 20 reach the file, the room becomes 0 and Fail
    // throws.
    if (m_nWriteRoom > 0) CFile::Write(lpBuf, m_nWriteRoom);
    m_nWriteRoom = 0;
    Fail(true);
}

UINT CFailingFile::Read(void* lpBuf, UINT nCount) {
    if (m_nReadRoom == kNever || nCount <= m_nReadRoom) {
        UINT got = CFile::Read(lpBuf, nCount);
        if (m_nReadRoom != kNever) m_nReadRoom -= got;
        return got;
    }
    UINT got = m_nReadRoom > 0 ? CFile::Read(lpBuf, m_nReadRoom) : 0;
    m_nReadRoom -= got;
    // A short count with room left means the file itself ended, so it is returned without an
    // error.
    if (got < nCount && m_nReadRoom == 0) Fail(false);
    return got;
}
