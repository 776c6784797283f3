#include "model/CShape.h"

#include <new>
#include <utility>

#include "model/Int32Field.h"

namespace {

const int kPointBytes = 12;
// Points move through the archive in blocks of this many.
const int kBlockPoints = 512;

}  // namespace

CShape::CShape(const CShape& src) : CArray() { *this = src; }

CShape::CShape(CShape&& src) noexcept : CArray() { Swap(src); }

CShape& CShape::operator=(const CShape& src) {
    if (this == &src) return *this;
    RemoveAll();
    m_visible = src.m_visible;
    m_name = src.m_name;
    Reserve(src.GetSize());
    for (int i = 0; i < src.m_nSize; ++i) {
        new (m_pData + m_nSize) CPoint3D(src.m_pData[i]);
        ++m_nSize;
    }
    return *this;
}

CShape& CShape::operator=(CShape&& src) noexcept {
    if (this != &src) {
        CShape taken(std::move(src));
        Swap(taken);
    }
    return *this;
}

void CShape::Swap(CShape& other) noexcept {
    CArray::Swap(other);
    m_name.Swap(other.m_name);
    std::swap(m_visible, other.m_visible);
}

void CShape::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_name;
        WriteInt32Field(ar, m_visible ? 1 : 0);
        WriteInt32Field(ar, m_nSize);
        uint8_t block[kBlockPoints * kPointBytes];
        for (int first = 0; first < m_nSize; first += kBlockPoints) {
            int n = m_nSize - first < kBlockPoints ? m_nSize - first : kBlockPoints;
            for (int i = 0; i < n; ++i) {
                const CPoint3D& pt = m_pData[first + i];
                EncodeInt32(block + i * kPointBytes, pt.x);
                EncodeInt32(block + i * kPointBytes + 4, pt.y);
                EncodeInt32(block + i * kPointBytes + 8, pt.z);
            }
            ar.Write(block, static_cast<UINT>(n * kPointBytes));
        }
        return;
    }

    RemoveAll();
    ar >> m_name;
    m_visible = ReadInt32Field(ar) == 1;
    int32_t nPoints = ReadInt32Field(ar);
    if (nPoints <= 0) return;
    // Never reserve more than the file can still hold.
    if (static_cast<uint64_t>(nPoints) * kPointBytes > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    Reserve(nPoints);
    uint8_t block[kBlockPoints * kPointBytes];
    while (m_nSize < nPoints) {
        int n = nPoints - m_nSize < kBlockPoints ? nPoints - m_nSize : kBlockPoints;
        UINT nBytes = static_cast<UINT>(n * kPointBytes);
        if (ar.Read(block, nBytes) != nBytes)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = block + i * kPointBytes;
            new (m_pData + m_nSize) CPoint3D(DecodeInt32(p), DecodeInt32(p + 4), DecodeInt32(p + 8));
            ++m_nSize;
        }
    }
}
