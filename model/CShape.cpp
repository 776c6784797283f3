#include "model/CShape.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "framework/core/CMemoryException.h"
#include "model/Int32Field.h"

namespace {

const int kPointBytes = 12;
// Points are written in blocks of this many (few, large system calls), and
// read in blocks of that many (small enough to stay in the cache while they
// are turned into points).
const int kStoreBlockPoints = 1 << 14;
const int kLoadBlockPoints = 1 << 14;
const int kLocalBlockPoints = 64;

// Memory for nPoints point records, left as it is: every byte is written
// before it is read.
std::unique_ptr<uint8_t[]> NewBlock(int nPoints) {
    uint8_t* p = new (std::nothrow) uint8_t[static_cast<size_t>(nPoints) * kPointBytes];
    if (p == nullptr) AfxThrowMemoryException();
    return std::unique_ptr<uint8_t[]>(p);
}

}  // namespace

CShape::CShape(const CShape& src) : CArray() { *this = src; }

CShape::CShape(CShape&& src) noexcept { Swap(src); }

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
    std::unique_ptr<uint8_t[]> block = NewBlock(std::min(m_nSize, kStoreBlockPoints));
    for (int first = 0; first < m_nSize; first += kStoreBlockPoints) {
        int n = std::min(m_nSize - first, kStoreBlockPoints);
        uint8_t* p = block.get();
        for (int i = 0; i < n; ++i, p += kPointBytes) {
            const CPoint3D& pt = m_pData[first + i];
            EncodeInt32(p, pt.x);
            EncodeInt32(p + 4, pt.y);
            EncodeInt32(p + 8, pt.z);
        }
        ar.Write(block.get(), static_cast<UINT>(n * kPointBytes));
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

    // The points' memory is written once, from records still in the cache.
    // A short list's records fit on the stack.
    uint8_t local[kLocalBlockPoints * kPointBytes];
    std::unique_ptr<uint8_t[]> allocated;
    uint8_t* block = local;
    int32_t nBlockPoints = kLocalBlockPoints;
    if (nPoints > kLocalBlockPoints) {
        nBlockPoints = std::min<int32_t>(nPoints, kLoadBlockPoints);
        allocated = NewBlock(nBlockPoints);
        block = allocated.get();
    }
    // Locals, so the compiler need not assume a point's store changes them.
    CPoint3D* points = m_pData;
    for (int32_t first = 0; first < nPoints; first += nBlockPoints) {
        int32_t n = std::min<int32_t>(nPoints - first, nBlockPoints);
        UINT nBlockBytes = static_cast<UINT>(n) * kPointBytes;
        if (ar.Read(block, nBlockBytes) != nBlockBytes)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        const uint8_t* record = block;
        for (int32_t i = 0; i < n; ++i, record += kPointBytes)
            new (points + first + i) CPoint3D(DecodeInt32(record), DecodeInt32(record + 4), DecodeInt32(record + 8));
        m_nSize = first + n;  // constructing a point can't fail
    }
}
