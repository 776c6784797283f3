#include "import/CShapeBuilder.h"

#include <algorithm>
#include <climits>

#include "framework/core/CMemoryException.h"

namespace {
const int kFirstCapacity = 64;
using CPointArray = CArray<CPoint3D, CPoint3D&>;
}

CShapeBuilder::CShapeBuilder(CShapeArray& shapes, const char* text, const char* textEnd, int firstShapePoints,
                             CShapeArray* reserved)
    : m_shapes(shapes), m_nPreviousCount(firstShapePoints), m_pText(text), m_pTextEnd(textEnd),
      m_pReserved(reserved) {
    m_shapes.RemoveAll();
    OpenShape();
}

void CShapeBuilder::StartShape(const char* name, int length) {
    if (m_bNamed) {
        CloseShape();
        OpenShape();
    }
    m_bNamed = true;
    m_pShape->m_name = CString(name, length);
}

void CShapeBuilder::Finish() { CloseShape(); }

// Cleared first: growing the array moves the shapes, the one just closed too.
void CShapeBuilder::OpenShape() {
    m_pNext = m_pLimit = nullptr;
    int index = m_shapes.GetSize();
    if (index == INT_MAX) AfxThrowMemoryException();
    m_shapes.SetSize(index + 1);
    m_pShape = &m_shapes.ElementAt(index);
    if (m_pReserved && index < m_pReserved->GetSize()) {
        CPointArray& storage = m_pReserved->ElementAt(index);
        ASSERT(storage.IsEmpty());
        static_cast<CPointArray&>(*m_pShape).Swap(storage);
        if (m_pShape->GetCapacity() > 0) {
            m_pNext = m_pShape->GetData();
            m_pLimit = m_pNext + m_pShape->GetCapacity();
        }
    }
}

// The open shape takes over the points constructed in its storage.
void CShapeBuilder::AdoptPoints() {
    if (m_pNext) m_pShape->AdoptConstructed(static_cast<int>(m_pNext - m_pShape->GetData()));
}

// Storage left far larger than the points (a short section after a long
// one) is given back.
void CShapeBuilder::CloseShape() {
    AdoptPoints();
    int count = m_pShape->GetSize();
    int capacity = static_cast<int>(m_pLimit - m_pNext) + count;
    if (capacity - count > count / 2) {
        try {
            m_pShape->FreeExtra();
            m_pNext = m_pLimit = m_pShape->GetData() + count;
        } catch (const CMemoryException&) {
            // Keeping the larger storage is harmless.
        }
    }
    m_nPreviousCount = count;
    m_nClosedPoints += count;
}

// The points that the text from line on may still hold, with a margin;
// LLONG_MAX before there is anything to judge by.
long long CShapeBuilder::LikelyPointsFrom(const char* line) const {
    long long seen = m_nClosedPoints + m_pShape->GetSize();
    if (seen == 0 || line <= m_pText) return LLONG_MAX;
    double perPoint = static_cast<double>(line - m_pText) / static_cast<double>(seen);
    double likely = static_cast<double>(m_pTextEnd - line) / perPoint;
    return static_cast<long long>(likely * 17 / 16) + kFirstCapacity;
}

void CShapeBuilder::Grow(const char* line) {
    AdoptPoints();
    int count = m_pShape->GetSize();
    long long capacity = static_cast<long long>(m_pLimit - m_pNext) + count;
    if (capacity == INT_MAX) AfxThrowMemoryException();
    long long likely = LikelyPointsFrom(line);
    long long grown;
    if (capacity == 0) {
        // As many as the previous section held, when there was one.
        grown = m_nPreviousCount > 0 ? std::min<long long>(m_nPreviousCount, likely) : kFirstCapacity;
    } else {
        // Half as much again, or once more as much when that looks like
        // the last growth; at least an eighth, so that growing stays geometric.
        long long step = std::max(capacity / 8, likely <= capacity ? likely : capacity / 2);
        grown = capacity + std::max<long long>(step, kFirstCapacity);
    }
    int size = static_cast<int>(std::min<long long>(grown, INT_MAX));
    m_pShape->Reserve(size);
    m_pNext = m_pShape->GetData() + count;
    m_pLimit = m_pShape->GetData() + size;
}
