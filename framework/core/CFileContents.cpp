// The platform-independent part of CFileContents; mapping a file is in
// CFilePosix.cpp (host) and framework/win/CFileWin32.cpp (Windows).
#include "framework/core/CFileContents.h"

#include <cstdint>
#include <new>

#include "framework/core/CFile.h"
#include "framework/core/CMemoryException.h"

CFileContents::CFileContents(CFile& file) {
    uint64_t fileLength = file.GetLength();
    // One read takes at most a UINT, and the NUL needs a byte of its own.
    if (fileLength >= UINT32_MAX || fileLength >= SIZE_MAX) AfxThrowMemoryException();
    size_t length = static_cast<size_t>(fileLength);
    m_view = MapCopyOnWrite(file, length);
    if (m_view) {
        m_data = static_cast<char*>(m_view);
        m_length = length;
        return;
    }
    ReadIntoMemory(file, length);
}

void CFileContents::ReadIntoMemory(CFile& file, size_t length) {
    m_read.reset(new (std::nothrow) char[length + 1]);
    if (!m_read) AfxThrowMemoryException();
    m_length = file.Read(m_read.get(), static_cast<UINT>(length));
    m_read[m_length] = '\0';
    m_data = m_read.get();
}

void CFileContents::Release() {
    if (m_view) Unmap(m_view, m_length);
    m_view = nullptr;
    m_read.reset();
    m_data = nullptr;
    m_length = 0;
}
