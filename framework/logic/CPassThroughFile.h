// A file that borrows another and hands every operation straight to it: the
// base of the files that change only some of them on the way (CMarkedFile,
// CFlushAheadFile). It never owns, opens or closes the borrowed file itself.
#pragma once

#include "framework/core/CFile.h"

class CPassThroughFile : public CFile {
public:
    explicit CPassThroughFile(CFile* pFile);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    uint64_t Seek(int64_t lOff, UINT nFrom) override;
    uint64_t GetLength() const override;
    void SetLength(uint64_t dwNewLen) override;
    uint64_t GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    bool IsOpen() const override;
    CString GetFilePath() const override;

protected:
    CFile* Borrowed() const { return m_pFile; }

private:
    CFile* m_pFile;
};
