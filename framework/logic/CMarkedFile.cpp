/*
 * Keeps whatever is written to the first kMarkLength bytes in m_realBytes and sends the mark's
 * bytes in its place; all later bytes pass unchanged. Unmark comes last, since a Write to the
 * start after it would put the mark back.
 */
#include "framework/logic/CMarkedFile.h"

#include <algorithm>
#include <cstring>

const uint8_t CMarkedFile::kMark[kMarkLength] = {'~', 'k', 'v', 0xFF};

CMarkedFile::CMarkedFile(CFile* pFile) : CPassThroughFile(pFile) {}

CMarkedFile::~CMarkedFile() = default;

void CMarkedFile::Write(const void* lpBuf, UINT nCount) {
    if (m_bPastMark || nCount == 0) {
        Borrowed()->Write(lpBuf, nCount);
        return;
    }
    const uint8_t* src = static_cast<const uint8_t*>(lpBuf);
    uint64_t position = Borrowed()->GetPosition();
    if (position < kMarkLength) {
        UINT at = static_cast<UINT>(position);
        // Ten bytes written at position 1 give n = 3: three are kept and masked, and seven go on
        // as they are from position 4.
        UINT n = std::min(kMarkLength - at, nCount);
        memcpy(m_realBytes + at, src, n);
        // The larger count stays, so rewriting an early byte does not forget the later ones.
        m_nRealBytes = std::max(m_nRealBytes, at + n);
        Borrowed()->Write(kMark + at, n);
        src += n;
        nCount -= n;
        position += n;
    }
    if (nCount > 0) Borrowed()->Write(src, nCount);
    m_bPastMark = position >= kMarkLength;
}

uint64_t CMarkedFile::Seek(int64_t lOff, UINT nFrom) {
    // The new position may lie inside the mark, so the next Write must ask for it again.
    m_bPastMark = false;
    return Borrowed()->Seek(lOff, nFrom);
}

void CMarkedFile::Unmark() {
    uint64_t position = Borrowed()->GetPosition();
    Borrowed()->Seek(0, CFile::begin);
    Borrowed()->Write(m_realBytes, m_nRealBytes);
    if (m_nRealBytes < kMarkLength) {
        Borrowed()->SetLength(m_nRealBytes);
        position = std::min<uint64_t>(position, m_nRealBytes);
    }
    Borrowed()->Seek(static_cast<int64_t>(position), CFile::begin);
    m_bPastMark = false;
}

bool CMarkedFile::IsMarked(const uint8_t* firstBytes, UINT n) {
    return n >= kMarkLength && memcmp(firstBytes, kMark, kMarkLength) == 0;
}
