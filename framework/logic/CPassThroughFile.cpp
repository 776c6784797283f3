/*
 * Forwards each operation to the borrowed file, so position, length and open state live there
 * alone and cannot differ here. The pointer is used unchecked, from the constructor on: it must
 * not be null and must stay valid for as long as calls are made.
 */
#include "framework/logic/CPassThroughFile.h"

CPassThroughFile::CPassThroughFile(CFile* pFile) : m_pFile(pFile) {
    // Taken once, whereas GetFilePath asks the borrowed file each time.
    m_strFileName = pFile->GetFilePath();
}

UINT CPassThroughFile::Read(void* lpBuf, UINT nCount) { return m_pFile->Read(lpBuf, nCount); }

void CPassThroughFile::Write(const void* lpBuf, UINT nCount) { m_pFile->Write(lpBuf, nCount); }

uint64_t CPassThroughFile::Seek(int64_t lOff, UINT nFrom) { return m_pFile->Seek(lOff, nFrom); }

uint64_t CPassThroughFile::GetLength() const { return m_pFile->GetLength(); }

void CPassThroughFile::SetLength(uint64_t dwNewLen) { m_pFile->SetLength(dwNewLen); }

uint64_t CPassThroughFile::GetPosition() const { return m_pFile->GetPosition(); }

void CPassThroughFile::Flush() { m_pFile->Flush(); }

void CPassThroughFile::Close() { m_pFile->Close(); }

void CPassThroughFile::Abort() { m_pFile->Abort(); }

bool CPassThroughFile::IsOpen() const { return m_pFile->IsOpen(); }

CString CPassThroughFile::GetFilePath() const { return m_pFile->GetFilePath(); }
