/*
 * Writes first, then counts down; m_hook is emptied before the call so that it runs once.
 */
#include "tests/win/document/CWriteHookFile.h"

void CWriteHookFile::Write(const void* lpBuf, UINT nCount) {
    CFile::Write(lpBuf, nCount);
    if (!m_hook) return;
    m_nLeft = nCount < m_nLeft ? m_nLeft - nCount : 0;
    if (m_nLeft > 0) return;
    std::function<void()> hook = std::move(m_hook);
    m_hook = nullptr;
    hook();
}
