// A buffered stream of bytes over a CFile, either loading or storing.
// Values are read and written little-endian on every processor. The
// extractions raise CArchiveException(endOfFile) when the data ends early;
// the raw Read instead returns how many bytes it delivered.
//
// A storing archive writes its buffer out in Flush and Close; its
// destructor discards whatever was not flushed (it must not raise), so
// callers Close it after a successful store.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/core/CArchiveException.h"
#include "framework/core/CFile.h"
#include "framework/core/CString.h"

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    bool IsLoading() const { return m_bLoading; }
    bool IsStoring() const { return !m_bLoading; }
    CFile* GetFile() const { return m_pFile; }

    // Up to nMax bytes; fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax) {
        // The common case, a field that is already buffered, without a call.
        if (m_bLoading && m_pFile != nullptr && nMax != 0 && nMax <= m_nBufEnd - m_nBufPos) {
            memcpy(lpBuf, m_pBuf + m_nBufPos, nMax);
            m_nBufPos += nMax;
            return nMax;
        }
        return ReadThroughFile(lpBuf, nMax);
    }
    void Write(const void* lpBuf, UINT nMax) {
        // The common case, a field that fits in the buffer and leaves room.
        if (!m_bLoading && m_pFile != nullptr && nMax != 0 && nMax < m_nBufSize - m_nBufPos) {
            memcpy(m_pBuf + m_nBufPos, lpBuf, nMax);
            m_nBufPos += nMax;
            return;
        }
        WriteThroughFile(lpBuf, nMax);
    }

    // Loading: the bytes that can still be read (the rest of the file plus
    // what is buffered). Readers check announced lengths against it before
    // allocating anything.
    uint64_t GetBytesLeft() const;

    // Storing: writes the buffer to the file (the file itself is not flushed).
    void Flush();
    // Flushes a storing archive and detaches from the file (it stays open).
    void Close();
    // Detaches without writing anything more; never raises.
    void Abort();

    CArchive& operator<<(uint8_t by);
    CArchive& operator<<(uint16_t w);
    CArchive& operator<<(uint32_t dw);
    CArchive& operator<<(int32_t l);
    CArchive& operator<<(int16_t n);
    CArchive& operator<<(int64_t n);
    CArchive& operator<<(uint64_t n);
    // A counted string: the shortest length prefix, then the bytes as they are.
    CArchive& operator<<(const CString& str);

    CArchive& operator>>(uint8_t& by);
    CArchive& operator>>(uint16_t& w);
    CArchive& operator>>(uint32_t& dw);
    CArchive& operator>>(int32_t& l);
    CArchive& operator>>(int16_t& n);
    CArchive& operator>>(int64_t& n);
    CArchive& operator>>(uint64_t& n);
    // A counted string in any prefix form, or a UTF-16 string behind the
    // wide marker (converted to the ANSI code page, cut at the first zero).
    CArchive& operator>>(CString& str);

    // Reads exactly nCount bytes or raises CArchiveException(endOfFile).
    void ReadExactly(void* lpBuf, UINT nCount);

    // The name used in exceptions; the file's path unless set otherwise.
    CString m_strFileName;

private:
    [[noreturn]] void ThrowArchive(int cause) const;
    void CheckLoading() const;
    void CheckStoring() const;
    void CheckOpen() const;
    UINT ReadThroughFile(void* lpBuf, UINT nMax);
    void WriteThroughFile(const void* lpBuf, UINT nMax);
    uint32_t ReadLengthPrefix(bool* pbWideMarker);
    // nLength UTF-16 units from the file, cut at the first zero, in the ANSI
    // code page.
    CString ReadWideChars(uint32_t nLength);
    void WriteBuffer();

    static const UINT kLocalWideChars = 256;

    CFile* m_pFile;
    bool m_bLoading;
    uint8_t* m_pBuf;
    UINT m_nBufSize;
    UINT m_nBufPos = 0;   // next byte to deliver (load) or fill (store)
    UINT m_nBufEnd = 0;   // loading: bytes held in the buffer
};
