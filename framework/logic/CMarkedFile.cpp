/*
 * Stands between a writer and a borrowed file so that bytes meant for the first four positions are
 * kept in memory while mark bytes go to the file. Unmark finally writes the kept bytes in place.
 * Since Write passes straight through once the position is known to be past the mark, a Seek must
 * drop that knowledge.
 */
#include "framework/logic/CMarkedFile.h"

#include <algorithm>
#include <cstring>

const uint8_t CMarkedFile::kMark[kMarkLength] = {'~', 'k', 'v', 0xFF};

CMarkedFile::CMarkedFile(CFile* pFile) : m_pFile(pFile) {
    m_strFileName = pFile->GetFilePath();
}

CMarkedFile::~CMarkedFile() = default;

void CMarkedFile::Write(const void* lpBuf, UINT nCount) {
    if (m_bPastMark || nCount == 0) {
        m_pFile->Write(lpBuf, nCount);
        return;
    }
    const uint8_t* src = static_cast<const uint8_t*>(lpBuf);
    uint64_t position = m_pFile->GetPosition();
    if (position < kMarkLength) {
        UINT at = static_cast<UINT>(position);
        // Splits a write that crosses the end of the mark: at position 2 with 5 bytes, 2 are kept
        // and replaced, and 3 go through unchanged.
        UINT n = std::min(kMarkLength - at, nCount);
        memcpy(m_realBytes + at, src, n);
        // The maximum keeps the count from shrinking when earlier bytes are rewritten.
        m_nRealBytes = std::max(m_nRealBytes, at + n);
        m_pFile->Write(kMark + at, n);
        src += n;
        nCount -= n;
        position += n;
    }
    if (nCount > 0) m_pFile->Write(src, nCount);
    m_bPastMark = position >= kMarkLength;
}

UINT CMarkedFile::Read(void* lpBuf, UINT nCount) { return m_pFile->Read(lpBuf, nCount); }

uint64_t CMarkedFile::Seek(int64_t lOff, UINT nFrom) {
    m_bPastMark = false;
    return m_pFile->Seek(lOff, nFrom);
}

uint64_t CMarkedFile::GetLength() const { return m_pFile->GetLength(); }

void CMarkedFile::SetLength(uint64_t dwNewLen) { m_pFile->SetLength(dwNewLen); }

uint64_t CMarkedFile::GetPosition() const { return m_pFile->GetPosition(); }

void CMarkedFile::Flush() { m_pFile->Flush(); }

void CMarkedFile::Close() { m_pFile->Close(); }

void CMarkedFile::Abort() { m_pFile->Abort(); }

bool CMarkedFile::IsOpen() const { return m_pFile->IsOpen(); }

CString CMarkedFile::GetFilePath() const { return m_pFile->GetFilePath(); }

void CMarkedFile::Unmark() {
    uint64_t position = m_pFile->GetPosition();
    m_pFile->Seek(0, CFile::begin);
    // Goes to the borrowed file directly, since this class's own Write would put the mark there
    // again.
    m_pFile->Write(m_realBytes, m_nRealBytes);
    if (m_nRealBytes < kMarkLength) {
        m_pFile->SetLength(m_nRealBytes);
        position = std::min<uint64_t>(position, m_nRealBytes);
    }
    m_pFile->Seek(static_cast<int64_t>(position), CFile::begin);
    m_bPastMark = false;
}

bool CMarkedFile::IsMarked(const uint8_t* firstBytes, UINT n) {
    return n >= kMarkLength && memcmp(firstBytes, kMark, kMarkLength) == 0;
}
