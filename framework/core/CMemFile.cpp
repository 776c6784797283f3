/*
 * Carries out the CFile operations on memory instead of a system file. GetLength and GetData
 * choose between the caller's view and m_bytes, and Read goes through both. Read, Write and Seek
 * share m_nPosition, which may lie past the end. Close and Abort just clear m_bOpen, so the bytes
 * stay available through GetData afterwards.
 */
#include "framework/core/CMemFile.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "framework/core/CFileException.h"
#include "framework/core/CMemoryException.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile() = default;

// A null lpData does not make a view: IsReadOnly is then false, nSize has no effect and the file
// is empty and growable.
CMemFile::CMemFile(const void* lpData, size_t nSize)
    : m_pView(static_cast<const uint8_t*>(lpData)), m_nViewSize(nSize) {}

CMemFile::~CMemFile() = default;

bool CMemFile::Open(const char* lpszFileName, UINT, CFileException* pError) {
    if (pError != nullptr) *pError = CFileException(CFileException::genericException, -1, lpszFileName);
    return false;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    size_t size = static_cast<size_t>(GetLength());
    if (!m_bOpen) AfxThrowFileException(CFileException::invalidFile);
    if (m_nPosition >= size) return 0;
    size_t n = size - m_nPosition;
    if (n > nCount) n = nCount;
    memcpy(lpBuf, GetData() + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_bOpen) AfxThrowFileException(CFileException::invalidFile);
    if (IsReadOnly()) AfxThrowFileException(CFileException::accessDenied);
    if (nCount == 0) return;
    size_t end = m_nPosition + nCount;
    // An unsigned sum that wrapped is smaller than its operand; the size cannot be represented.
    if (end < m_nPosition) AfxThrowMemoryException();
    try {
        // Growing also fills any gap with zeros: after a seek to 10 in an empty file, writing 4
        // bytes gives 14 bytes, the first ten zero.
        if (end > m_bytes.size()) m_bytes.resize(end);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
    memcpy(m_bytes.data() + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
}

uint64_t CMemFile::Seek(int64_t lOff, UINT nFrom) {
    int64_t base = nFrom == begin ? 0
                 : nFrom == current ? static_cast<int64_t>(m_nPosition)
                                    : static_cast<int64_t>(GetLength());
    // A target before the start is refused, but one past the end is allowed: Read returns 0 there.
    if (nFrom > end || (lOff < 0 && base + lOff < 0))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<size_t>(base + lOff);
    return m_nPosition;
}

uint64_t CMemFile::GetLength() const { return IsReadOnly() ? m_nViewSize : m_bytes.size(); }

void CMemFile::SetLength(uint64_t dwNewLen) {
    if (IsReadOnly()) AfxThrowFileException(CFileException::accessDenied);
    try {
        m_bytes.resize(static_cast<size_t>(dwNewLen));
    } catch (const std::exception&) {
        AfxThrowMemoryException();
    }
    // Shrinking pulls the position back to the new end.
    if (m_nPosition > m_bytes.size()) m_nPosition = m_bytes.size();
}

uint64_t CMemFile::GetPosition() const { return m_nPosition; }

void CMemFile::Close() { m_bOpen = false; }

void CMemFile::Abort() { m_bOpen = false; }

const uint8_t* CMemFile::GetData() const { return IsReadOnly() ? m_pView : m_bytes.data(); }
