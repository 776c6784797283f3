/*
 * Moves bytes between a CFile and one heap buffer, in the single direction chosen at construction.
 * The inline Read and Write serve fields that fit the buffer; other requests land in
 * ReadThroughFile and WriteThroughFile, which also check direction and attachment. Numbers and
 * counted strings are built on top and share the same buffer position, so they must be read in the
 * order they were written. Close and Abort clear m_pFile, after which further transfers raise
 * genericException.
 */
#include "framework/core/CArchive.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "framework/core/AnsiCodePage.h"
#include "framework/core/CArchiveException.h"
#include "framework/core/CMemoryException.h"
#include "framework/core/LittleEndian.h"

namespace {

const UINT kDefaultBufSize = 4096;
const UINT kMinBufSize = 16;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile), m_bLoading((nMode & load) != 0), m_pBuf(nullptr) {
    ASSERT(pFile != nullptr);
    m_nBufSize = nBufSize <= 0 ? kDefaultBufSize : static_cast<UINT>(nBufSize);
    // The floor of 16 keeps every fixed-size value, at most 8 bytes, smaller than the buffer, so
    // it is never passed straight to the file.
    if (m_nBufSize < kMinBufSize) m_nBufSize = kMinBufSize;
    m_pBuf = new (std::nothrow) uint8_t[m_nBufSize];
    if (m_pBuf == nullptr) AfxThrowMemoryException();
    m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive() { delete[] m_pBuf; }

void CArchive::ThrowArchive(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckOpen() const {
    if (m_pFile == nullptr) ThrowArchive(CArchiveException::genericException);
}

void CArchive::CheckLoading() const {
    CheckOpen();
    if (!m_bLoading) ThrowArchive(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
    CheckOpen();
    if (m_bLoading) ThrowArchive(CArchiveException::readOnly);
}

// Drains the buffer before touching the file, which keeps the bytes in order. With a 4096-byte
// buffer holding 100 bytes, a request for 5000 copies 100 and reads up to 4900 directly; a request
// for 300 copies 100, refills, then copies 200.
UINT CArchive::ReadThroughFile(void* lpBuf, UINT nMax) {
    CheckLoading();
    uint8_t* dst = static_cast<uint8_t*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        UINT buffered = m_nBufEnd - m_nBufPos;
        if (buffered > 0) {
            UINT n = buffered < nMax - done ? buffered : nMax - done;
            memcpy(dst + done, m_pBuf + m_nBufPos, n);
            m_nBufPos += n;
            done += n;
            continue;
        }
        UINT want = nMax - done;
        if (want >= m_nBufSize) {
            // Large reads go straight to the caller's memory.
            UINT got = m_pFile->Read(dst + done, want);
            // Zero bytes mean the end of the file: the short count goes back to the caller, and
            // ReadExactly turns it into an exception.
            if (got == 0) break;
            done += got;
            continue;
        }
        m_nBufPos = 0;
        m_nBufEnd = m_pFile->Read(m_pBuf, m_nBufSize);
        if (m_nBufEnd == 0) break;
    }
    return done;
}

// When this raises, the start of lpBuf may already be overwritten and those bytes are consumed.
void CArchive::ReadExactly(void* lpBuf, UINT nCount) {
    if (Read(lpBuf, nCount) != nCount) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::WriteThroughFile(const void* lpBuf, UINT nMax) {
    CheckStoring();
    const uint8_t* src = static_cast<const uint8_t*>(lpBuf);
    while (nMax > 0) {
        // A block as large as the buffer goes to the file in one call,
        // after what is buffered, instead of a buffer's worth at a time.
        if (nMax >= m_nBufSize) {
            WriteBuffer();
            m_pFile->Write(src, nMax);
            return;
        }
        UINT room = m_nBufSize - m_nBufPos;
        UINT n = room < nMax ? room : nMax;
        memcpy(m_pBuf + m_nBufPos, src, n);
        m_nBufPos += n;
        src += n;
        nMax -= n;
        // Emptying a full buffer at once leaves room for at least one byte on the next pass, so
        // the loop advances.
        if (m_nBufPos == m_nBufSize) WriteBuffer();
    }
}

void CArchive::WriteBuffer() {
    if (m_nBufPos == 0) return;
    m_pFile->Write(m_pBuf, m_nBufPos);
    // Reset only after Write returns: if it raises, the bytes stay buffered for a later Flush.
    m_nBufPos = 0;
}

// A 1000-byte file read up to 600, with 50 bytes still buffered, gives 400 + 50 = 450. A position
// beyond the length counts as 0 instead of wrapping round.
uint64_t CArchive::GetBytesLeft() const {
    CheckLoading();
    uint64_t length = m_pFile->GetLength();
    uint64_t position = m_pFile->GetPosition();
    uint64_t rest = length > position ? length - position : 0;
    return rest + (m_nBufEnd - m_nBufPos);
}

void CArchive::Flush() {
    CheckOpen();
    if (!m_bLoading) {
        WriteBuffer();
        return;
    }
    // Give the file back the bytes read ahead, so its position is ours.
    UINT unread = m_nBufEnd - m_nBufPos;
    // With 4096 bytes buffered and 100 delivered, this seeks back 3996. The cast comes before the
    // minus because negating a UINT would wrap.
    if (unread > 0) m_pFile->Seek(-static_cast<int64_t>(unread), CFile::current);
    m_nBufPos = m_nBufEnd = 0;
}

// The file is detached only after Flush succeeds; if that raises, the archive stays attached. A
// second Close does nothing.
void CArchive::Close() {
    if (m_pFile == nullptr) return;
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    m_nBufPos = m_nBufEnd = 0;
}

// ---- fixed-size values ------------------------------------------------------

#define KORVEX_ARCHIVE_VALUE(T)                                        \
    CArchive& CArchive::operator<<(T v) {                              \
        uint8_t bytes[sizeof(T)];                                      \
        EncodeLittleEndian(bytes, static_cast<std::make_unsigned_t<T>>(v)); \
        Write(bytes, sizeof(T));                                       \
        return *this;                                                  \
    }                                                                  \
    CArchive& CArchive::operator>>(T& v) {                             \
        uint8_t bytes[sizeof(T)];                                      \
        ReadExactly(bytes, sizeof(T));                                 \
        v = static_cast<T>(DecodeLittleEndian<std::make_unsigned_t<T>>(bytes)); \
        return *this;                                                  \
    }

// Signed values pass through the unsigned type of the same width and keep their bits: int16_t -2
// is stored as FE FF.
KORVEX_ARCHIVE_VALUE(uint8_t)
KORVEX_ARCHIVE_VALUE(uint16_t)
KORVEX_ARCHIVE_VALUE(uint32_t)
KORVEX_ARCHIVE_VALUE(int32_t)
KORVEX_ARCHIVE_VALUE(int16_t)
KORVEX_ARCHIVE_VALUE(int64_t)
KORVEX_ARCHIVE_VALUE(uint64_t)

#undef KORVEX_ARCHIVE_VALUE

// ---- counted strings --------------------------------------------------------

CArchive& CArchive::operator<<(const CString& str) {
    // Length 300 is stored as FF 2C 01. Length 0xFFFE must take the 32-bit form, since as a 16-bit
    // value it would be read back as the wide marker.
    uint32_t nLength = static_cast<uint32_t>(str.GetLength());
    if (nLength < 0xFF) {
        *this << static_cast<uint8_t>(nLength);
    } else if (nLength < 0xFFFE) {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(nLength);
    } else {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF) << nLength;
    }
    Write(str.GetString(), nLength);
    return *this;
}

// One length prefix: a byte; 0xFF then a 16-bit value; 0xFF 0xFFFF then a
// 32-bit value. 0xFF 0xFFFE is the wide marker and carries no length.
uint32_t CArchive::ReadLengthPrefix(bool* pbWideMarker) {
    *pbWideMarker = false;
    uint8_t by;
    *this >> by;
    if (by < 0xFF) return by;
    uint16_t w;
    *this >> w;
    if (w == 0xFFFE) {
        *pbWideMarker = true;
        return 0;
    }
    if (w < 0xFFFF) return w;
    uint32_t dw;
    *this >> dw;
    return dw;
}

CArchive& CArchive::operator>>(CString& str) {
    bool bWide;
    uint32_t nLength = ReadLengthPrefix(&bWide);
    if (!bWide) {
        if (nLength <= m_nBufEnd - m_nBufPos) {
            // Already buffered, so nothing can fail: copied straight into str.
            memcpy(str.GetBufferSetLength(static_cast<int>(nLength)), m_pBuf + m_nBufPos, nLength);
            m_nBufPos += nLength;
            return *this;
        }
        if (nLength > GetBytesLeft()) ThrowArchive(CArchiveException::endOfFile);
        if (nLength > static_cast<uint32_t>(INT_MAX)) AfxThrowMemoryException();
        // Filled apart and swapped in once complete, so a failed read leaves str as it was.
        CString result;
        ReadExactly(result.GetBufferSetLength(static_cast<int>(nLength)), nLength);
        str.Swap(result);
        return *this;
    }
    // The real length follows the marker as a second prefix: FF FE FF 05 announces five units, ten
    // bytes. A second marker is rejected.
    nLength = ReadLengthPrefix(&bWide);
    if (bWide) ThrowArchive(CArchiveException::genericException);
    // Doubled in 64 bits: a length of 0x80000000 would become 0 in 32 bits and pass the test.
    if (2 * static_cast<uint64_t>(nLength) > GetBytesLeft())
        ThrowArchive(CArchiveException::endOfFile);
    // This limit also keeps 2 * nLength within 32 bits in ReadWideChars.
    if (nLength > static_cast<uint32_t>(INT_MAX / 2)) AfxThrowMemoryException();
    CString result = ReadWideChars(nLength);
    str.Swap(result);
    return *this;
}

CString CArchive::ReadWideChars(uint32_t nLength) {
    // Short names, the usual case, need no memory of their own.
    uint16_t local[kLocalWideChars];
    std::unique_ptr<uint16_t[]> allocated;
    uint16_t* chars = local;
    if (nLength > kLocalWideChars) {
        allocated.reset(new (std::nothrow) uint16_t[nLength]);
        if (allocated == nullptr) AfxThrowMemoryException();
        chars = allocated.get();
    }
    uint8_t* bytes = reinterpret_cast<uint8_t*>(chars);
    ReadExactly(bytes, 2 * nLength);
    // Decoded in place: each unit is read before its slot is written.
    size_t nChars = 0;
    while (nChars < nLength) {
        uint16_t c = static_cast<uint16_t>(bytes[2 * nChars] | (bytes[2 * nChars + 1] << 8));
        // All the announced bytes are consumed already, so stopping here still leaves the archive
        // just after the string.
        if (c == 0) break;
        chars[nChars++] = c;
    }
    return AnsiFromUtf16(chars, nChars);
}
