#include "model/CShape.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "model/Int32Field.h"

namespace {

const int kPointBytes = 12;
// Points are written in blocks of this many.
const int kBlockPoints = 16384;
// The largest single raw read.
const uint64_t kMaxReadBytes = 1u << 30;

static_assert(sizeof(CPoint3D) >= kPointBytes, "points are decoded in place");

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
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CShape::Store(CArchive& ar) const {
    ar << m_name;
    WriteInt32Field(ar, m_visible ? 1 : 0);
    WriteInt32Field(ar, m_nSize);
    if (m_nSize == 0) return;
    CArray<uint8_t, uint8_t> block;
    block.SetSize(std::min(m_nSize, kBlockPoints) * kPointBytes);
    for (int first = 0; first < m_nSize; first += kBlockPoints) {
        int n = std::min(m_nSize - first, kBlockPoints);
        uint8_t* p = block.GetData();
        for (int i = 0; i < n; ++i, p += kPointBytes) {
            const CPoint3D& pt = m_pData[first + i];
            EncodeInt32(p, pt.x);
            EncodeInt32(p + 4, pt.y);
            EncodeInt32(p + 8, pt.z);
        }
        ar.Write(block.GetData(), static_cast<UINT>(n * kPointBytes));
    }
}

void CShape::Load(CArchive& ar) {
    RemoveAll();
    ar >> m_name;
    m_visible = ReadInt32Field(ar) == 1;
    int32_t nPoints = ReadInt32Field(ar);
    if (nPoints <= 0) return;
    // Never reserve more than the file can still hold.
    uint64_t nBytes = static_cast<uint64_t>(nPoints) * kPointBytes;
    if (nBytes > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    Reserve(nPoints);

    // The file's point records are read into the far end of the storage just
    // reserved, then turned into points from the front: point i never
    // reaches the record of point i + 1, so nothing unread is overwritten.
    uint8_t* storage = reinterpret_cast<uint8_t*>(m_pData);
    uint8_t* records = storage + static_cast<size_t>(nPoints) * sizeof(CPoint3D) - nBytes;
    for (uint64_t done = 0; done < nBytes;) {
        UINT chunk = static_cast<UINT>(std::min(nBytes - done, kMaxReadBytes));
        if (ar.Read(records + done, chunk) != chunk)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        done += chunk;
    }
    for (int32_t i = 0; i < nPoints; ++i) {
        uint8_t record[kPointBytes];
        memcpy(record, records + static_cast<size_t>(i) * kPointBytes, kPointBytes);
        new (m_pData + i) CPoint3D(DecodeInt32(record), DecodeInt32(record + 4), DecodeInt32(record + 8));
        m_nSize = i + 1;
    }
}
