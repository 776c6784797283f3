// A file in memory: growable when made empty, or a read-only view over a
// caller's bytes (which must outlive it).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/CFile.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    CMemFile();
    CMemFile(const void* lpData, size_t nSize);
    ~CMemFile() override;

    // Memory files are not opened by name.
    bool Open(const char* lpszFileName, UINT nOpenFlags,
              CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    uint64_t Seek(int64_t lOff, UINT nFrom) override;
    uint64_t GetLength() const override;
    void SetLength(uint64_t dwNewLen) override;
    uint64_t GetPosition() const override;
    void Flush() override {}
    void Close() override;
    void Abort() override;
    bool IsOpen() const override { return m_bOpen; }

    // The file's bytes (GetLength() of them).
    const uint8_t* GetData() const;
    bool IsReadOnly() const { return m_pView != nullptr; }

private:
    std::vector<uint8_t> m_bytes;          // growable storage
    const uint8_t* m_pView = nullptr;      // read-only storage, when set
    size_t m_nViewSize = 0;
    size_t m_nPosition = 0;
    bool m_bOpen = true;
};
